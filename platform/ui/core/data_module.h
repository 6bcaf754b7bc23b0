// TDataModule: a component that holds a program's data access components
// (connection, queries, data sources) apart from its windows.
#pragma once

#include "platform/rtl/component.h"

class TDataModule : public TComponent {
public:
  explicit TDataModule(TComponent* owner);
  // Defined in the class's source, which holds its registration: a program
  // that uses the class links that too.
  ~TDataModule() override;
};
