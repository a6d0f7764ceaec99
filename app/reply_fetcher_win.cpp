// The command "Получить ответы" and its timers: the look wired to the window's progress,
// status, cancel and popups.
#include "app/reply_fetcher_win.h"

#include <ctime>

#include "base/scope_guard.h"
#include "base/settings_schema.h"
#include "base/working_folder.h"
#include "lang/language.h"
#include "organize/sent_log.h"
#include "ui/message_box_win.h"
#include "ui/message_loop_win.h"

namespace qp {
namespace {

// The timer fires once a minute, so a scheduled look can start up to a minute after it falls due.
constexpr UINT kMinuteMs = 60000;

// The clients' steps move the progress bar; a cancel ends the exchange at the next one.
class FetchEvents final : public SmtpEvents {
 public:
  // cancel_ refers to the fetcher's own flag, so a cancel set while the exchange runs is seen at
  // the next Work step.
  FetchEvents(MainDispatchHost& host, const bool& cancel) : host_(host), cancel_(cancel) {}
  void WorkBegin() override { host_.StepProgress(); }
  void Work(bool) override {
    host_.StepProgress();
    // The exception ends the exchange through the client's normal error path, and the message it
    // carries becomes the result's error text.
    if (cancel_) throw SocketError(0, LookupMessage("Получение ответов отменено.", "textFetchCanceled"));
  }
  void WorkEnd() override { host_.StepProgress(); }

 private:
  MainDispatchHost& host_;
  const bool& cancel_;
};

}  // namespace

ReplyFetcher::ReplyFetcher(Parts parts, UINT_PTR timer)
    : parts_(std::move(parts)),
      timer_(timer),
      connector_([this] {
        // While the connector waits, window messages keep being pumped so the cancel command can
        // run. Returning false once cancel_ is set ends the wait.
        ui::PumpMessages();
        return !cancel_;
      }),
      schedule_(GetTickCount64()) {
  SetTimer(parts_.window, timer_, kMinuteMs, nullptr);
}

ReplyFetcher::~ReplyFetcher() {
  // The window may already be gone when the fetcher is destroyed, and then its timer no longer
  // needs killing.
  if (IsWindow(parts_.window)) KillTimer(parts_.window, timer_);
}

bool ReplyFetcher::HandleMessage(UINT msg, WPARAM wparam) {
  if (msg != WM_TIMER || wparam != timer_) return false;
  // The tick still counts as handled when it is skipped, so it never reaches other handlers.
  if (running_ || parts_.send_busy()) return true;  // the next minute looks again
  const int after_send = ReadIntegerSetting(parts_.settings, setting::kFetchAfterSend);
  const int every = ReadIntegerSetting(parts_.settings, setting::kFetchEvery);
  // Both intervals are read again on every tick, so a change in the options takes effect without a
  // restart.
  if (schedule_.Due(GetTickCount64(), after_send, every)) parts_.timed_look();
  return true;
}

// asked separates the user's command from a timed look. Only an asked look shows error boxes, the
// certificate question and the too-large prompt.
void ReplyFetcher::Fetch(bool asked) {
  if (running_ || parts_.send_busy()) return;
  IncomingServer server = LoadIncomingServer(parts_.settings, parts_.host.CheckedMailbox());
  if (server.host.empty()) {
    // Marking the look done even without a server keeps the minute timer from trying again on
    // every tick.
    schedule_.Looked(GetTickCount64());
    const std::string text = LookupMessage("Для этого почтового ящика не указан сервер входящей почты.", "textNoIncomingServer");
    parts_.host.Status(text);
    if (asked) parts_.host.ErrorBox(text);
    return;
  }
  ReplyFetchOptions options = FetchOptionsFor(parts_.settings, server);
  FetchLook look = Look(server, options);
  Report(look, server);
  auto ending = [this] { return parts_.guard.Pending() != ui::ModalGuard::Ending::None; };
  // A timed look ends after its report, and so does any look once the window has begun closing or
  // ending the session.
  if (!asked || ending()) return;
  if (look.certificate && Trust(*look.certificate, server)) {
    // After the user trusts the certificate, server holds the new fingerprint, so the second look
    // can get past the certificate check.
    look = Look(server, options);
    Report(look, server);
  }
  // The too-large prompt appears only after a clean, uncancelled look that actually found
  // oversized answers.
  if (ending() || look.too_large.empty() || !look.error.empty() || look.cancelled) return;
  const std::string question = TooLargeList(look.too_large) + "\n\n" + LookupMessage("Получить их?", "textFetchTooLarge");
  if (ui::ShowMessage(parts_.window, question, MB_ICONQUESTION | MB_YESNO) != IDYES) return;
  // LimitFor sets the size limit from the listed answers, so the third look can take them.
  options.size_limit = LimitFor(look.too_large);
  Report(Look(server, options), server);
}

// The user's choice to trust the certificate is kept with the server's host and port.
bool ReplyFetcher::Trust(const CertificateError& problem, IncomingServer& server) {
  // No is the default button, so pressing Enter does not trust the certificate.
  if (ui::ShowMessage(parts_.window, TrustQuestion(problem), MB_ICONWARNING | MB_YESNO | MB_DEFBUTTON2) != IDYES) return false;
  const CertificatePin pin{server.host, server.port, problem.Fingerprint()};
  WriteSetting(parts_.settings, setting::kIncomingCertificate, PinText(pin), parts_.host.CheckedMailbox());
  // If the file cannot be written the user is told, but the pin is still used for the rest of this
  // run.
  if (!parts_.settings.UpdateFile()) parts_.host.ErrorBox(CannotWriteMessage(parts_.settings.Path()));
  server.certificate = pin.fingerprint;
  return true;
}

FetchLook ReplyFetcher::Look(const IncomingServer& server, const ReplyFetchOptions& options) {
  running_ = true;
  cancel_ = false;
  parts_.host.SetRequestButtonsEnabled(false);
  // The ScopeExit clears running_ and re-enables the buttons even when the look throws.
  ScopeExit done([this] {
    running_ = false;
    parts_.host.SetRequestButtonsEnabled(true);
  });
  parts_.host.SetProgress(0);
  parts_.host.Status(LookupMessage("Получение ответов с", "textFetching") + " " + server.host + "...");
  // The places are built fresh for each look, with the current time for the received stamp.
  const FetchPlaces places{ProgramFile(kLibraryFolder), ProgramFile(kFetchRecordFile), LoadSentLog(), ReceivedText(std::time(nullptr))};
  FetchEvents events(parts_.host, cancel_);
  FetchLook look = LookForReplies(connector_, &events, server, options, places, [this] { return cancel_; });
  // Every finished look, whether failed, cancelled or successful, restarts the schedule from now.
  schedule_.Looked(GetTickCount64());
  return look;
}

// The status line always; a popup when they are on, with the answers over the limit.
void ReplyFetcher::Report(const FetchLook& look, const IncomingServer& server) {
  const std::string text = FetchStatusText(look);
  parts_.host.SetProgress(0);
  parts_.host.Status(text);
  // The status line always shows the result; a popup follows only when popups are turned on.
  if (!parts_.host.Options().popups) return;
  parts_.host.Popup(server.host, look.too_large.empty() ? text : text + "\n" + TooLargeList(look.too_large));
}

}  // namespace qp
