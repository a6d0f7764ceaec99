// The library window TfmLibrary: every request sent, newest first, with what came back, to
// open, ask for again and delete.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "base/ini_file.h"
#include "organize/library_form.h"
#include "organize/request_states.h"
#include "ui/window_win.h"

namespace qp {

class TfmLibrary final : public ui::Window {
 public:
  struct Parts {
    const IniFile& settings;  // "ReplyOverdue"
    // The main window's dispatch of a request with button N.
    std::function<void(const std::string& request, int button)> send;
    // The shell's "open" of a file or folder; false when nothing opened.
    std::function<bool(const std::string& target)> shell_open;
    // The main window's "Получить ответы" (F5), run to its end.
    std::function<void()> fetch;
  };
  TfmLibrary(HWND owner, Parts parts);
  // Shows the rows afresh, the newest selected and the focus in the list.
  void ShowWindow();
  const std::vector<RequestRow>& Rows() const { return rows_; }

 protected:
  void OnShow() override;
  LRESULT OnNotify(ui::Component& component, NMHDR& header) override;
  LRESULT HandleMessage(UINT msg, WPARAM wparam, LPARAM lparam) override;
  void OnHelp() override;  // its help topic

 private:
  void OpenClick(int row);
  void OpenFolderClick(int row);
  void RequestAgainClick(int row);
  void RequestElsewhereClick(int row);
  void DeleteDocumentsClick(int row);
  void Reload();
  int FirstSelected() const;
  HWND List() const { return ControlHwnd(fmLibrary::lvLibrary); }

  HWND owner_;
  Parts parts_;
  std::vector<RequestRow> rows_;
};

}  // namespace qp
