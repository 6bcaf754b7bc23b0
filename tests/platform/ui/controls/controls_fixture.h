// A form to put the controls under test on; freed after each test.
#pragma once

#include "platform/ui/core/form.h"

#include <gtest/gtest.h>
#include <memory>

class ControlsFixture : public ::testing::Test {
protected:
  ControlsFixture() : form_(std::make_unique<TForm>(nullptr)) {
    form_->SetBounds(0, 0, 400, 300);
  }

  // A control owned by the form and placed on it.
  template <class T>
  T* Make() {
    T* control = new T(form_.get());
    control->SetParent(form_.get());
    return control;
  }

  TForm* Form() const { return form_.get(); }

private:
  std::unique_ptr<TForm> form_;
};
