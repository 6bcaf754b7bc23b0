// Shift states packed in and out of message parameters.
#include "platform/ui/core/messages.h"

// Translates shift states to and from two separate bit layouts: the MK_* keys of mouse messages
// and the KF_* bits of key data. Bits without a counterpart are dropped, so ssDouble does not
// survive either round trip.
TShiftState KeysToShiftState(unsigned keys) {
  TShiftState shift;
  if (keys & MK_SHIFT) shift |= ssShift;
  if (keys & MK_CONTROL) shift |= ssCtrl;
  if (keys & MK_ALT) shift |= ssAlt;
  if (keys & MK_LBUTTON) shift |= ssLeft;
  if (keys & MK_RBUTTON) shift |= ssRight;
  if (keys & MK_MBUTTON) shift |= ssMiddle;
  return shift;
}

unsigned ShiftStateToKeys(TShiftState shift) {
  unsigned keys = 0;
  if (shift & ssShift) keys |= MK_SHIFT;
  if (shift & ssCtrl) keys |= MK_CONTROL;
  if (shift & ssAlt) keys |= MK_ALT;
  if (shift & ssLeft) keys |= MK_LBUTTON;
  if (shift & ssRight) keys |= MK_RBUTTON;
  if (shift & ssMiddle) keys |= MK_MBUTTON;
  return keys;
}

// Mouse buttons have no bits in key data, so they are absent from the result.
TShiftState KeyDataToShiftState(LPARAM keyData) {
  TShiftState shift;
  if (keyData & KF_SHIFTDOWN) shift |= ssShift;
  if (keyData & KF_CTRLDOWN) shift |= ssCtrl;
  if (keyData & KF_ALTDOWN) shift |= ssAlt;
  return shift;
}

LPARAM ShiftStateToKeyData(TShiftState shift) {
  // Shift with Alt, for example, gives 0x22000001.
  LPARAM keyData = 1;  // repeat count
  if (shift & ssShift) keyData |= KF_SHIFTDOWN;
  if (shift & ssCtrl) keyData |= KF_CTRLDOWN;
  if (shift & ssAlt) keyData |= KF_ALTDOWN;
  return keyData;
}
