/*
 * Decides whether a plain press completes a double click by comparing it with the last press's
 * button, timestamp and position against the system's double-click limits.
 */
#include "ui/press_pairing.h"

#include <wx/settings.h>

#include <cstdlib>

namespace {

// A metric the system reports as zero or less gives the fallback.
int MetricOr(wxSystemMetric metric, int fallback) {
  const int value = wxSystemSettings::GetMetric(metric);
  return value > 0 ? value : fallback;
}

}  // namespace

bool PressPairing::Press(const wxMouseEvent& event) {
  const long time = event.GetTimestamp();
  const wxPoint at = event.GetPosition();
  const int button = event.GetButton();
  // GTK's own defaults stand in where the system names none.
  const int max_ms = MetricOr(wxSYS_DCLICK_MSEC, 400);
  const int max_dx = MetricOr(wxSYS_DCLICK_X, 5);
  const int max_dy = MetricOr(wxSYS_DCLICK_Y, 5);
  const long elapsed = time - time_;
  // A timestamp earlier than the last press never pairs.
  const bool paired = pending_ && button == button_ && elapsed >= 0 && elapsed <= max_ms &&
                      std::abs(at.x - at_.x) <= max_dx && std::abs(at.y - at_.y) <= max_dy;
  // A completed pair leaves nothing pending, so a third quick press starts a new count.
  pending_ = !paired;
  time_ = time;
  at_ = at;
  button_ = button;
  return paired;
}
