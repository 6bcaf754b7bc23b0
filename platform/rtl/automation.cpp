/*
 * Defines the virtual destructor out of line, anchoring the class's vtable here.
 */
#include "platform/rtl/automation.h"

TAutomationObject::~TAutomationObject() = default;
