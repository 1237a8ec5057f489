// The rules of the selection menus: which administration entries a list takes, how an entry is
// labelled, the box geometry and the paging over pages of ten.  Pure logic; the dialogue draws.
#pragma once

#include <optional>
#include <string>

#include "formats/admin_file.h"
#include "foundation/shared_state.h"
#include "foundation/status_codes.h"
#include "menu/home_values.h"

namespace lister {

// What decides how a list is collected and shown.
struct ListContext {
  int hostFunction = hostfunction::kReports;
  int listMode = listmode::kSelection;
  int statusCode = statuscode::kNormal;
  int accessLevel = 0;
  int layouterFlag = 0;
  std::string currentAccess;
};

bool descriptorForm(const ListContext& ctx);

enum class EntryUse { Skip, Take, Print };
// Whether a record passes the access-name and kind filters of a list (Print: it passes while the
// printed list of existing names is wanted).
EntryUse entryUse(const AdminEntry& e, const ListContext& ctx);

// The name-list slot of a taken record; nullopt when its name holds nothing after the drive.
std::optional<NameListEntry> makeListEntry(const AdminEntry& e, int recordNumber,
                                           const ListContext& ctx);

// The right of a host screen, as the name form shows it.
std::string rightText(const std::string& kind);

struct MenuBox {
  int innerWidth = 0;  // W
  int leftWidth = 0;   // V
  int titleWidth = 0;  // T
  bool narrow = false;
};
MenuBox menuBox(const ListContext& ctx, int listCount, int firstLabelLength, int wideLayout);

// The first entry shown after PgUp or PgDn from the page starting at `first`.
int pageUp(int first, int listCount);
int pageDown(int first, int listCount);

}  // namespace lister
