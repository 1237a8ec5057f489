/*
 * Checks the relationship lines of a file, gives each related file a number and lists the distinct
 * files. One Check object holds the input by reference and builds a single result: run reads the
 * lines, numbers them by screen, looks up each screen's key field and then merges numbers by key.
 * Later steps use what earlier ones store in the slots. relationCount tells how it ended: -1 after
 * a failure, 0 when a rebuild is asked for, else the number of lines.
 */
#include "menu/relationship_check.h"

#include "formats/admin_file.h"
#include "formats/byte_codec.h"
#include "foundation/messages.h"
#include "foundation/status_codes.h"
#include "menu/home_values.h"
#include "platform/dos_path.h"

namespace lister {

namespace {

std::string fromThird(const std::string& s) { return s.size() > 2 ? s.substr(2) : std::string(); }

class Check {
 public:
  explicit Check(const RelationCheckInput& in) : in_(in) {
    out_.hostFunction = in.hostFunction;
    out_.menuOption = in.menuOption;
  }

  RelationCheckResult run() {
    const int defined = in_.header.relationCount;
    std::string name = withoutExtension(in_.relationIndexName);
    // A header naming more lines than a line has slots for cannot be used either.
    if (!in_.readable || defined < 1 || defined > kMaxRelationLines ||
        static_cast<int>(in_.lines.size()) < defined ||
        static_cast<unsigned char>(firstByteOfMaster()) <= ' ')
      return fail(name + " IS INCORRECT, PLEASE DEFINE RELATIONSHIPS (DESIGN)", "106- ");
    if (!trimRight(in_.header.updatedFileName).empty()) {
      out_.indexOutdated = true;
      out_.updatedFileName = in_.header.updatedFileName;
      // The offset is added only below the upper limit, so a function already at or above it is
      // not shifted again; the result then goes back without lines.
      if (in_.hostFunction > hostfunction::kReports &&
          in_.hostFunction < hostfunction::kRebuiltOffset && in_.menuOption != menuchoice::kBuild) {
        out_.hostFunction = in_.hostFunction + hostfunction::kRebuiltOffset;
        out_.menuOption = menuchoice::kBuild;
        out_.rebuildRequested = true;
        out_.relationCount = 0;
        return out_;
      }
    }
    bool anyIncorrect = false;
    out_.lines.resize(static_cast<size_t>(defined));
    for (int r = 1; r <= defined; ++r) {
      if (r == 1 && in_.menuOption != menuchoice::kBuild && !copyHeader())
        return fail("PLEASE BUILD RELATIONSHIPS FOR FILE " + name, "107- ");
      if (!readLine(r)) anyIncorrect = true;
    }
    if (anyIncorrect) return failed();
    // referenceScreens asks for file numbers above 0 and fills in the key names that numberByKey
    // compares, so these calls must keep their order.
    if (!numberByScreen()) {
      out_.messages.push_back(
          {"108- TOO MANY FILES SPECIFIED, MAX. =" + messageNumber(kRelationSlots), ""});
      return failed();
    }
    out_.relationCount = defined;
    if (!referenceScreens()) return failed();
    numberByKey();
    reportDuplicates();
    return out_;
  }

 private:
  char firstByteOfMaster() const {
    if (in_.lines.empty() || in_.lines[0].slot(kMaxRelationLines).masterName.empty()) return ' ';
    return in_.lines[0].slot(kMaxRelationLines).masterName[0];
  }

  RelationCheckResult fail(const std::string& text, const std::string& number) {
    out_.messages.push_back({number + text, ""});
    return failed();
  }
  RelationCheckResult failed() {
    out_.relationCount = -1;
    return out_;
  }

  // Lines and slots count from 1 here, the vectors from 0; a slot number of 0 would read before
  // the start.
  RelationLineResult& line(int r) { return out_.lines[static_cast<size_t>(r - 1)]; }
  RelationSlotResult& slot(int r, int s) { return line(r).slots[static_cast<size_t>(s - 1)]; }

  bool copyHeader() {
    const RelationHeader& h = in_.header;
    out_.header = h;
    out_.headerCopied = true;
    // More files than a tuple has slots for can never be read, whatever the packing.
    return h.usableForReports(in_.blockEntries) && h.fileCount <= kRelationSlots;
  }

  // Steps 3 to 6 for line r; false when the line is incorrect (its message has been added).
  bool readLine(int r) {
    const RelationLine& rec = in_.lines[static_cast<size_t>(r - 1)];
    RelationLineResult& l = line(r);
    for (int s = kRelationSlots - r; s <= kRelationSlots; ++s) slot(r, s).names = rec.slot(s);
    l.duplicates = rec.duplicates;
    // A type outside 1 to 7 is read as 2.
    l.type = rec.type >= 1 && rec.type <= 7 ? rec.type : 2;
    for (int s = kRelationSlots - r; s <= kRelationSlots && l.firstSlot == 0; ++s)
      if (!trimRight(slot(r, s).names.masterName).empty()) l.firstSlot = s;
    if (l.firstSlot == 0) return incorrect(r, kMaxRelationLines);
    if (r > 1)
      for (int s = l.firstSlot; s <= kMaxRelationLines; ++s)
        if (!inViewBefore(r, slot(r, s).names.masterName)) return incorrect(r, s);
    return true;
  }

  bool inViewBefore(int r, const std::string& master) {
    if (sameStoredName(master, slot(1, kMaxRelationLines).names.masterName)) return true;
    for (int earlier = 1; earlier < r; ++earlier)
      if (sameStoredName(master, slot(earlier, kRelationSlots).names.masterName)) return true;
    return false;
  }

  bool incorrect(int r, int s) {
    out_.messages.push_back({" 103- RELATE  " + slot(r, s).names.masterName + "  TO  " +
                                 slot(r, kRelationSlots).names.masterName + " IS INCORRECT",
                             ""});
    return false;
  }

  bool sameScreen(const RelationSlot& a, const RelationSlot& b) const {
    return sameStoredName(a.masterName, b.masterName) && sameStoredName(a.entryName, b.entryName);
  }

  // Step 6: equal screens get equal numbers; false when more than nine files result.
  bool numberByScreen() {
    slot(1, kMaxRelationLines).fileNumber = 1;
    bool same = sameScreen(slot(1, kRelationSlots).names, slot(1, kMaxRelationLines).names);
    slot(1, kRelationSlots).fileNumber = same ? 1 : 2;
    int nextFree = same ? 2 : 3;
    const int count = static_cast<int>(out_.lines.size());
    for (int r = 2; r <= count; ++r)
      for (int s = line(r).firstSlot; s <= kRelationSlots; ++s) {
        int number = findEarlier(r, [&](const RelationSlotResult& other) {
          return sameScreen(other.names, slot(r, s).names);
        });
        if (number == 0) number = nextFree++;
        if (number > kRelationSlots) return false;
        slot(r, s).fileNumber = number;
      }
    return true;
  }

  // The number of the first slot of lines 1..r-1 that matches, or 0.
  template <typename Match>
  int findEarlier(int r, Match match) {
    for (int earlier = 1; earlier < r; ++earlier)
      for (int s = line(earlier).firstSlot; s <= kRelationSlots; ++s)
        if (match(slot(earlier, s))) return slot(earlier, s).fileNumber;
    return 0;
  }

  // Steps 8 and 9.
  bool referenceScreens() {
    for (const AdminEntry& e : in_.screens) {
      if (e.accessName != in_.currentAccess || e.entryKind == kKindProcedure ||
          e.entryKind == kKindView)
        continue;
      for (RelationLineResult& l : out_.lines)
        for (int s = l.firstSlot; s <= kRelationSlots; ++s) {
          RelationSlotResult& sl = l.slots[static_cast<size_t>(s - 1)];
          if (sameStoredName(sl.names.masterName, e.masterName) &&
              sameStoredName(sl.names.entryName, e.entryName)) {
            // A screen may stand in several slots, so the inner loops do not stop at a match; if
            // two entries match, the later one sets the key.
            sl.referenced = true;
            sl.keyName = e.sequenceField;
          }
        }
    }
    bool all = true;
    for (RelationLineResult& l : out_.lines)
      for (int s = l.firstSlot; s <= kRelationSlots; ++s) {
        const RelationSlotResult& sl = l.slots[static_cast<size_t>(s - 1)];
        if (sl.fileNumber > 0 && !sl.referenced) {
          out_.messages.push_back(
              {"03- " + sl.names.entryName + " HAS NO REFERENCE IN ADMINISTRATION FILE",
               "USING CURRENT ACCESS NAME"});
          all = false;
        }
      }
    return all;
  }

  static bool sameKey(const RelationSlotResult& a, const RelationSlotResult& b) {
    // Equal key lengths fix where name and key meet in the joined text; otherwise "AB" with "C"
    // would equal "A" with "BC". The drive is left out, so "B:ORDERS" and "C:ORDERS" match on the
    // same key.
    return a.keyName.size() == b.keyName.size() &&
           fromThird(a.names.masterName) + a.keyName == fromThird(b.names.masterName) + b.keyName;
  }

  // Step 10: screens of one data file related through the same key field are one file.
  void numberByKey() {
    // Merging 2 into 1 leaves a gap: a third file keeps number 3. Going line by line lets later
    // lines take numbers already merged.
    if (sameKey(slot(1, kRelationSlots), slot(1, kMaxRelationLines)))
      slot(1, kRelationSlots).fileNumber = slot(1, kMaxRelationLines).fileNumber;
    const int count = static_cast<int>(out_.lines.size());
    for (int r = 2; r <= count; ++r)
      for (int s = line(r).firstSlot; s <= kRelationSlots; ++s) {
        int number = findEarlier(
            r, [&](const RelationSlotResult& other) { return sameKey(other, slot(r, s)); });
        if (number != 0) slot(r, s).fileNumber = number;
      }
  }

  // Step 11: warnings only.
  void reportDuplicates() {
    const int count = static_cast<int>(out_.lines.size());
    for (int r = 2; r <= count; ++r)
      for (int a = line(r).firstSlot; a <= kMaxRelationLines; ++a)
        for (int b = a + 1; b <= kMaxRelationLines; ++b)
          if (slot(r, a).fileNumber > 0 && slot(r, a).fileNumber == slot(r, b).fileNumber)
            out_.messages.push_back({"109- DUPLICATE ENTRIES IN LINE " + messageNumber(r) +
                                         " POSITION " + messageNumber(b),
                                     ""});
  }

  const RelationCheckInput& in_;
  RelationCheckResult out_;
};

}  // namespace

RelationCheckResult checkRelationLines(const RelationCheckInput& in) { return Check(in).run(); }

RelationFileList listRelationFiles(const std::vector<RelationLineResult>& lines) {
  RelationFileList list;
  if (lines.empty()) return list;
  list.files.push_back(lines[0].slots[kMaxRelationLines - 1].names.masterName);
  for (const RelationLineResult& l : lines)
    for (int s = l.firstSlot; s >= 1 && s <= kRelationSlots; ++s) {
      const std::string& m = l.slots[static_cast<size_t>(s - 1)].names.masterName;
      if (trimRight(m).empty() || static_cast<int>(list.files.size()) >= kRelationSlots) continue;
      bool listed = false;
      for (const std::string& f : list.files) listed = listed || sameStoredName(f, m);
      if (!listed) list.files.push_back(m);
    }
  for (const std::string& f : list.files) {
    std::pair<int, int> origin{0, 0};
    for (size_t r = 0; r < lines.size() && origin.first == 0; ++r)
      for (int s = lines[r].firstSlot; s >= 1 && s <= kRelationSlots && origin.first == 0; ++s)
        if (sameStoredName(lines[r].slots[static_cast<size_t>(s - 1)].names.masterName, f))
          origin = {s, static_cast<int>(r) + 1};
    list.origins.push_back(origin);
  }
  return list;
}

}  // namespace lister
