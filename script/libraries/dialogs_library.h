// The dialogs library: the common dialogs, MessageDlg, InputBox and
// InputQuery for scripts, all through the platform's dialog sink.
#pragma once

class TscDialogsLibrary {
public:
  TscDialogsLibrary();
  ~TscDialogsLibrary();
  TscDialogsLibrary(const TscDialogsLibrary&) = delete;
  TscDialogsLibrary& operator=(const TscDialogsLibrary&) = delete;
};
