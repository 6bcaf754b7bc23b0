// The forms library: controls, forms and the application for scripts, with
// their events, the modal-result, cursor, border-style and key constants,
// and the object "Application".
#pragma once

class TscFormsLibrary {
public:
  TscFormsLibrary();
  ~TscFormsLibrary();
  TscFormsLibrary(const TscFormsLibrary&) = delete;
  TscFormsLibrary& operator=(const TscFormsLibrary&) = delete;
};
