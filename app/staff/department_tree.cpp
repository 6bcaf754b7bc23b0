/*
 * Fills a tree view from the department rows and maps its nodes back to departments. Nodes carry
 * plain pointers into the caller's vector, so that vector must not grow, be reassigned or go away
 * while the nodes stand.
 */
#include "app/staff/department_tree.h"

#include "app/data_module/data_module.h"
#include "app/images/app_images.h"
#include "app/masterdata/masterdata_messages.h"
#include "app/stock/stock_window_parts.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/controls/tree_view.h"

bool BuildDepartmentTree(TTreeView* tree, const QString& rootCaption, std::vector<TDepartmentNode>& departments) {
  tree->SetImages(ApplicationImages());
  ClearDepartmentTree(tree, departments);
  TScopedHourglass hourglass;
  try {
    // The root is added before the read, so a failed read leaves it alone in the tree, with
    // departments empty.
    TTreeNode* root = tree->Items()->AddChild(nullptr, rootCaption);
    root->SetImageIndex(imgRoot);
    root->SetSelectedIndex(imgRoot);
    departments = ReadDepartmentTree();
    std::vector<TTreeNode*> nodes;
    nodes.reserve(departments.size());
    for (TDepartmentNode& department : departments) {
      // nodes runs parallel to departments, and a parent comes before its children, so
      // nodes[department.parent] already exists here.
      TTreeNode* parent = department.parent < 0 ? root : nodes[department.parent];
      TTreeNode* node = tree->Items()->AddChildObject(parent, DepartmentCaption(department), &department);
      node->SetImageIndex(imgFolder);
      node->SetSelectedIndex(imgFolderOpen);
      nodes.push_back(node);
    }
    root->Expand(false);
    return true;
  } catch (const Exception&) {
    dm->ShowMessageText(mkInformation, MasterDataMessage(TMasterDataMessage::DataLoadFailed));
    return false;
  }
}

const TDepartmentNode* DepartmentOfNode(const TTreeNode* node) {
  return node ? static_cast<const TDepartmentNode*>(node->Data()) : nullptr;
}

QString DepartmentCodeOfNode(const TTreeNode* node) {
  const TDepartmentNode* department = DepartmentOfNode(node);
  return department ? department->code : QString();
}

void ClearDepartmentTree(TTreeView* tree, std::vector<TDepartmentNode>& departments) {
  // Nodes first: the other way round they would briefly point at destroyed departments.
  tree->Items()->Clear();
  departments.clear();
}
