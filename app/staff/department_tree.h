// The department tree as the departments window, the staff record's
// department chooser and the staff picker show it: the organisation at the
// root, every department under its nearest stored ancestor, captioned
// code + " " + name.
#pragma once

#include "app/staff/departments.h"

#include <QtCore/QString>
#include <vector>

class TTreeNode;
class TTreeView;

// Fills the tree (cleared first) under a root captioned rootCaption, with
// the shared images and the root expanded. Each department node's data
// points at its entry of departments, which the caller keeps as long as the
// tree shows them. A failure shows DataLoadFailed and answers false.
bool BuildDepartmentTree(TTreeView* tree, const QString& rootCaption, std::vector<TDepartmentNode>& departments);

// The department a node stands for; null for the root and for no node.
const TDepartmentNode* DepartmentOfNode(const TTreeNode* node);
// Its code; empty for the root and for no node.
QString DepartmentCodeOfNode(const TTreeNode* node);

// Empties the tree and releases the departments its nodes pointed at.
void ClearDepartmentTree(TTreeView* tree, std::vector<TDepartmentNode>& departments);
