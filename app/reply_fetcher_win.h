// The command "Получить ответы" and its timers in the main window: one look at the chosen
// profile's incoming server whose waits answer the window and honour cancel and exit as the
// sending's do, with progress and the result on the status line and in a popup.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

#include "app/main_dispatch_host_win.h"
#include "base/ini_file.h"
#include "delivery/winsock_connection_win.h"
#include "organize/reply_fetch_run.h"
#include "ui/modal_guard.h"

namespace qp {

class ReplyFetcher {
 public:
  struct Parts {
    HWND window;
    SettingsFile& settings;
    MainDispatchHost& host;            // progress, status, the controls of a run, the popups
    const ui::ModalGuard& guard;       // an exit asked for meanwhile: no more boxes
    std::function<bool()> send_busy;   // a send run is under way
    std::function<void()> timed_look;  // runs Fetch(false) as a wait of the window
  };
  // timer: the id of the minute timer the looks of "FetchAfterSend" and "FetchEvery" are
  // checked by.
  ReplyFetcher(Parts parts, UINT_PTR timer);
  ~ReplyFetcher();
  ReplyFetcher(const ReplyFetcher&) = delete;
  ReplyFetcher& operator=(const ReplyFetcher&) = delete;

  // One look. asked: the user's command, which offers the answers over the limit; a timer's
  // look only lists them.
  void Fetch(bool asked);
  bool Running() const { return running_; }
  void Cancel() { cancel_ = true; }
  void SendRunEnded() { schedule_.SendRunEnded(GetTickCount64()); }
  // The minute timer: a look when the settings, read now, say one is due.
  bool HandleMessage(UINT msg, WPARAM wparam);

 private:
  FetchLook Look(const IncomingServer& server, const ReplyFetchOptions& options);
  void Report(const FetchLook& look, const IncomingServer& server);
  bool Trust(const CertificateError& problem, IncomingServer& server);

  Parts parts_;
  UINT_PTR timer_;
  WinsockConnector connector_;
  FetchSchedule schedule_;
  bool running_ = false;
  bool cancel_ = false;
};

}  // namespace qp
