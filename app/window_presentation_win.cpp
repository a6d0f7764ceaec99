// The main window's presentation.
#include "app/window_presentation_win.h"

#include <stdexcept>
#include <string>

#include "app/main_form.h"
#include "base/error_log.h"
#include "base/settings_schema.h"
#include "ui/edge_snap.h"
#include "ui/message_box_win.h"
#include "ui/placement_win.h"

namespace qp {
namespace {

// The modes whose menu entries ViewModeClick re-ticks and re-enables after every change of mode;
// ViewMode::Full is not among them.
constexpr ViewMode kModes[] = {ViewMode::Simple, ViewMode::Original, ViewMode::Special, ViewMode::Min, ViewMode::List, ViewMode::SuperView};

// A control's place in the window's client area.
RECT PlaceOf(HWND control) {
  // GetWindowRect gives screen coordinates; mapping from the screen (nullptr) to the parent turns
  // both corners, read as two POINTs, into the parent's client coordinates that SetWindowPos
  // expects for a child.
  RECT r{};
  GetWindowRect(control, &r);
  MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

}  // namespace

WindowPresentation::WindowPresentation(ui::Window& window, IniFile& settings)
    : window_(window), settings_(settings), hide_when_done_(window, {fmMain::miHideWhenDone1, fmMain::miHideWhenDone2}) {}

// The controls are read in the order ViewModeControls lists them, which ApplyLayout relies on when
// it pairs a layout read before with one computed after.
ViewLayout WindowPresentation::ReadLayout() const {
  RECT client{};
  GetClientRect(window_.Hwnd(), &client);
  // The layout starts with the client area's height, so ApplyLayout can later resize the whole
  // window by the difference.
  ViewLayout layout{client.bottom, {}};
  for (const std::string& name : ViewModeControls()) {
    HWND control = window_.ControlHwnd(name);
    const RECT r = PlaceOf(control);
    // Visibility comes from the WS_VISIBLE style bit, the control's own flag, so a control counts
    // as visible even while its parent is hidden.
    layout.controls.push_back({name, r.top, r.bottom - r.top, (GetWindowLongW(control, GWL_STYLE) & WS_VISIBLE) != 0});
  }
  return layout;
}

void WindowPresentation::MoveControl(HWND control, int dy, int height, bool visible) {
  const RECT r = PlaceOf(control);
  // Left edge and width stay as they are; only the top moves by dy and the height is replaced.
  // SW_SHOWNA shows the control without activating it.
  SetWindowPos(control, nullptr, r.left, r.top + dy, r.right - r.left, height, SWP_NOZORDER | SWP_NOACTIVATE);
  ShowWindow(control, visible ? SW_SHOWNA : SW_HIDE);
}

// The panels' members are the window's own children here, not the panels': they follow
// their panel's moves and hiding, and a shrunk panel hides the members it no longer holds.
void WindowPresentation::ApplyLayout(const ViewLayout& before, const ViewLayout& after) {
  // before and after are paired by index, so both must list the same controls in the same order,
  // and before needs at least as many entries as after.
  for (std::size_t i = 0; i < after.controls.size(); ++i) {
    const ViewControl& was = before.controls[i];
    const ViewControl& now = after.controls[i];
    MoveControl(window_.ControlHwnd(now.name), now.top - was.top, now.height, now.visible);
    for (std::size_t k = 0; k < window_.ComponentCount(); ++k) {
      const ui::ControlDef& member = window_.ComponentAt(k).Def();
      // Only the components whose parent is this panel are moved, and menu entries are skipped,
      // since they have no place in the client area.
      if (member.parent != now.name || ui::IsMenuKind(member.kind)) continue;
      // A member stays shown only when its design bottom fits the panel's new height: at y 40 and
      // h 20 it ends at 60, so a panel now 50 high hides it.
      const bool held = member.bounds.y + member.bounds.h <= now.height;
      const RECT r = PlaceOf(window_.ControlHwnd(member.name));
      // The member shifts by the same dy as its panel and keeps its current height.
      MoveControl(window_.ControlHwnd(member.name), now.top - was.top, r.bottom - r.top, now.visible && held && member.visible);
    }
  }
  RECT outer{};
  GetWindowRect(window_.Hwnd(), &outer);
  // The outer height changes by as much as the client height: a client going from 300 to 180
  // shrinks the window by 120, while SWP_NOMOVE keeps its position.
  SetWindowPos(window_.Hwnd(), nullptr, 0, 0, outer.right - outer.left,
               outer.bottom - outer.top + after.client_height - before.client_height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void WindowPresentation::ViewModeClick(ViewMode mode) {
  const ViewLayout before = ReadLayout();
  // ClickViewMode decides both the resulting mode and the layout; the current layout is read first
  // because it is the base the new one is computed from.
  const qp::ViewModeClick click = ClickViewMode(mode_, mode, before);
  if (click.mode == mode_) return;  // an entry that cannot act now
  ApplyLayout(before, click.layout);
  // mode_ changes only after the layout is applied, and the menu below is set from the new mode.
  mode_ = click.mode;
  for (ViewMode m : kModes) {
    ui::Component& entry = window_.Get(ViewModeEntry(m));
    entry.SetChecked(ViewModeEntryTicked(mode_, m));
    entry.SetEnabled(ViewModeEntryEnabled(mode_, m));
  }
}

void WindowPresentation::miStayOnTopClick() {
  ui::Component& entry = window_.Get(fmMain::miStayOnTop);
  // The tick is toggled first, and the z-order then follows the new tick: ticked means topmost.
  entry.SetChecked(!entry.Checked());
  SetWindowPos(window_.Hwnd(), entry.Checked() ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void WindowPresentation::miSugarClick() {
  ui::Component& entry = window_.Get(fmMain::miSugar);
  // Only the tick changes here; FilterPosition reads it on every WM_WINDOWPOSCHANGING, so the
  // snapping starts or stops with the next move.
  entry.SetChecked(!entry.Checked());
}

void WindowPresentation::miTranspClick() {
  ui::Component& entry = window_.Get(fmMain::miTransp);
  HWND hwnd = window_.Hwnd();
  if (entry.Checked()) {
    entry.SetChecked(false);
    // Unticking passes nullopt instead of an opacity level.
    ui::SetWindowOpacity(hwnd, std::nullopt);
    return;
  }
  entry.SetChecked(true);
  // The level is read from the settings at each tick, so a changed "Transp" applies the next time
  // the entry is ticked; a missing key gives 200.
  const int opacity = ReadIntegerSetting(settings_, setting::kOpacity);
  if (opacity < 0 || opacity > 255) {  // the tick stays, the window keeps its opacity
    ui::ShowMessage(hwnd, "Transp " + std::to_string(opacity) + " is out of range 0..255", MB_ICONERROR | MB_OK);
    return;
  }
  ui::SetWindowOpacity(hwnd, opacity);
}

void WindowPresentation::Restore(const SavedState& state) {
  // Each handler toggles its entry, so Restore gives the saved state only when called once on a
  // window whose entries are all still unticked; a second call would undo them.
  if (state.on_top) miStayOnTopClick();
  if (state.sticky) miSugarClick();
  // ViewMode::Full needs no click.
  if (const ViewMode mode = ViewModeFromSetting(state.view_mode); mode != ViewMode::Full) ViewModeClick(mode);
  if (state.hide) miHideWhenDone1Click();
  if (state.transparent) miTranspClick();
}

bool WindowPresentation::HandleMessage(UINT msg, LPARAM lparam) {
  if (msg != WM_WINDOWPOSCHANGING) return false;
  FilterPosition(*reinterpret_cast<WINDOWPOS*>(lparam));
  // WINDOWPOS is changed in place and the message is still handed on, so the normal handling sees
  // the snapped position.
  return false;  // the normal handling goes on
}

void WindowPresentation::FilterPosition(WINDOWPOS& pos) {
  // snapped_ is passed by reference to SnapWindowPos, so it carries state from one position change
  // to the next.
  if (window_.Get(fmMain::miSugar).Checked()) ui::SnapWindowPos(window_.Hwnd(), pos, ui::kMainWindowSnap, snapped_);
}

}  // namespace qp
