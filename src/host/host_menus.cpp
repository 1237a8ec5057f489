/*
 * Draws the host's own two screens and reads their keys. The menu turns a key into a choice, which
 * hostFunctionOf maps to the number enterSubsystem takes; the designer note waits for one key and
 * sends the dispatcher on to LISTHOME. Both screens share the centring and box helpers, which set
 * no colour themselves, so the caller paints first.
 */
#include "host/host_menus.h"

#include <string>

#include "foundation/input_line.h"
#include "foundation/palette.h"
#include "foundation/status_codes.h"
#include "platform/keys.h"

namespace lister {

namespace {

// Columns count from 1: the 11 characters of " HOST MENU " on 80 columns start at (80 - 11) / 2 +
// 1 = 35. Text wider than the screen starts at column 1.
void centre(Screen& screen, int row, std::string_view text) {
  int col = (screen.cols() - static_cast<int>(text.size())) / 2 + 1;
  screen.locate(row, col < 1 ? 1 : col);
  screen.print(text);
}

// Height and width include the border. Width must be at least 2, or the size_t count wraps to a
// huge length. The inside is blanked, so titles and text must be printed after the box.
void drawBox(Screen& screen, int top, int left, int height, int width) {
  screen.locate(top, left);
  screen.print("\xC9" + std::string(static_cast<size_t>(width - 2), '\xCD') + "\xBB");
  for (int r = top + 1; r < top + height - 1; ++r) {
    screen.locate(r, left);
    screen.print("\xBA" + std::string(static_cast<size_t>(width - 2), ' ') + "\xBA");
  }
  screen.locate(top + height - 1, left);
  screen.print("\xC8" + std::string(static_cast<size_t>(width - 2), '\xCD') + "\xBC");
}

}  // namespace

int hostFunctionOf(HostChoice choice) {
  switch (choice) {
    case HostChoice::Reports:
      return hostfunction::kReports;
    case HostChoice::AdHoc:
      return hostfunction::kAdHoc;
    case HostChoice::Procedure:
      return hostfunction::kProcedure;
    case HostChoice::Maintenance:
      return hostfunction::kMaintenance;
    case HostChoice::End:
      break;
  }
  // Reached for End, on which the menu loop in main stops before asking for a function.
  return hostfunction::kReports;
}

HostChoice showHostMenu(SharedState& state, Console& console) {
  Screen& screen = console.screen();
  static constexpr const char* kItems[] = {"1. REPORT MAIN MENU     ", "2. AD HOC REPORT        ",
                                           "3. REPORT PROCEDURE     ", "4. FILE MAINTENANCE     ",
                                           "5. END                  "};
  paint(screen, colour::kText);
  screen.cls();
  screen.setCursorVisible(false);
  paint(screen, colour::kPanel.pick(isMonochrome(state)));
  drawBox(screen, 6, 26, 9, 30);
  centre(screen, 6, " HOST MENU ");
  for (int i = 0; i < 5; ++i) {
    screen.locate(8 + i, 29);
    screen.print(kItems[i]);
  }
  paint(screen, colour::kText);
  centre(screen, 18, "ACCESS NAME: " + state.handover.hostAccessName);
  for (;;) {
    paint(screen, colour::kBright);
    screen.locate(16, 29);
    screen.print("OPTION => ");
    screen.setCursorVisible(true);
    std::string key = console.waitKey();
    screen.setCursorVisible(false);
    paint(screen, colour::kText);
    if (keys::scanCode(key) == keys::kF3 || key == std::string(1, keys::kEsc))
      return HostChoice::End;
    // Relies on the enum order matching the printed numbers: '3' - '1' is 2, Procedure.
    if (key.size() == 1 && key[0] >= '1' && key[0] <= '5')
      return static_cast<HostChoice>(key[0] - '1');
    console.beep();
  }
}

ProgramName runLayouter(SharedState& state, Console& console, Environment&) {
  Screen& screen = console.screen();
  paint(screen, colour::kText);
  screen.cls();
  paint(screen, colour::kPanel.pick(isMonochrome(state)));
  drawBox(screen, 8, 11, 7, 60);
  centre(screen, 10, "THE VIEW DESIGNER IS NOT PART OF THIS INSTALLATION.");
  centre(screen, 11, "SCREENS AND FORMS ARE WRITTEN WITH LISTER-TOOL.");
  centre(screen, 12, "PRESS ANY KEY TO RETURN TO THE REPORT MENU");
  paint(screen, colour::kText);
  // Drops keys typed ahead, which would otherwise dismiss the note before it is read.
  console.flushKeys();
  console.waitKey();
  state.handover.statusCode = statuscode::kNormal;
  return ProgramName::ListHome;
}

}  // namespace lister
