// The shared state block: the only memory that survives a hand-over from one program to the
// next.  Every program finds the values its predecessor left.  Members marked H are filled by the
// host (from its configuration) before LISTHOME starts and are only read by the four programs.
//
// Conventions:
//  - integers are 32-bit in memory; the 16-bit limit applies only where a value is written into
//    a binary file field, and the writer checks it there;
//  - texts are CP437 bytes;
//  - tables are numbered from 1 (Table1/Table2/Table3, bounds-checked); their sizes follow the
//    capacity members, and sizeTables() dimensions them once the host has set the capacities;
//  - members that other host programs keep in the block are carried unchanged in `preserved`.
// A member added here is also added to the member list of state_members.h (the saved block; the
// build fails until it is), and a table to sizeTables().
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "foundation/status_codes.h"
#include "foundation/table.h"

namespace lister {

// Attribute numbers of the field table (`fieldAttr`(item, attribute)).
namespace attr {
constexpr int kRow = 1;            // screen row of the item
constexpr int kColumn = 2;         // screen column of the item
constexpr int kLength = 3;         // field length; 0 = caption only
constexpr int kCaptionLength = 4;  // length of fieldCaption, computed on loading
constexpr int kPosition = 5;       // starting position of the field in the data record
constexpr int kWriteFlag = 6;      // 2 = yes
constexpr int kIntensity = 7;      // 2 = bright, 3 = hidden, other = normal
constexpr int kForeground = 8;     // colour 1..8 (colour = value - 1)
constexpr int kBackground = 9;     // colour 1..8 (colour = value - 1)
constexpr int kFullFlag = 10;      // 1 = yes
constexpr int kKeyPosition = 11;   // 0 = no key field; else offset of the value in the record key
constexpr int kAutoDup = 12;       // > 0 = yes
constexpr int kFileNumber = 13;    // file of the field in a multi-file view
constexpr int kHost14 = 14;        // stored, not used by the report programs
constexpr int kHost15 = 15;        // stored, not used by the report programs
constexpr int kComputedFlag = 16;  // set by the formula check; slot maxFields+1: report style
constexpr int kUsageCode = 17;     // report usage; slot maxFields+1: report kind
constexpr int kCount = 17;
}  // namespace attr

// multiIndicator of a host whose files may not all fit one diskette: the relationship build then
// asks where its work files go, and the designer asks for its own diskette.
inline constexpr std::string_view kMultiIndicator = "MULTI ";

// One entry of the name list of LISTHOME's selection menus.
struct NameListEntry {
  std::string listLabel;           // name (and " by " + sequence field in the name form), padded
  std::string listScreen;          // entryName, 10 characters
  std::string listMaster;          // masterName, 10 characters
  std::string listKind;            // entryKind
  std::string listDescriptor;      // descriptor, 40 characters
  std::int32_t listReference = 0;  // record number of the entry in SCREEN.ADM
  bool operator==(const NameListEntry&) const = default;
};

struct SharedState {
  // Fixed sizes of tables whose size no capacity member gives.
  static constexpr int kHostControlSize = 10;    // hostControl elements 1..10
  static constexpr int kOptionNumbers = 99;      // option numbers 1..99 of optionTable
  static constexpr int kOptionListSize = 24;     // option numbers offered by one menu
  static constexpr int kNoteLineCount = 3;       // notepad lines
  static constexpr int kHelpLayoutValues = 5;    // row, column, length, offset, start
  static constexpr int kPrinterCount = 3;        // printers 1..3
  static constexpr int kMaxDataFiles = 9;        // data files of one report record
  static constexpr int kRelationSlots = 9;       // slots of one relationship line
  static constexpr int kRelationKeyValues = 4;   // relationKeyTable values per slot
  static constexpr int kSetEntries = 20;         // entries of one query set
  static constexpr int kConditionValues = 7;     // queryCondition values per condition
  static constexpr int kSetValues = 3;           // setState values per set
  static constexpr int kSortKeyValues = 3;       // item, start, length
  static constexpr int kBreakValues = 4;         // item, start, length, break type
  static constexpr int kFormItemValues = 10;     // formItems attributes per item
  static constexpr int kFormItemCapacity = 250;  // form items one form may hold
  static constexpr int kViewColumns = 3;         // viewFields columns
  static constexpr int kComputedTexts = 4;       // header, length, format, formula
  static constexpr int kMaxIndexPages = 360;     // pages of the sorted index
  static constexpr int kPageValues = 3;          // first record, entries, next page

  // Hand-over and paths.
  struct Handover {
    std::int32_t statusCode = statuscode::kNormal;  // hand-over code; then the screen mode
    std::string dataPrefix;           // H: drive and directory of the data and work files
    std::string programPrefix;        // H: drive and directory of the programs
    std::string dataDirectory;        // H: directory inserted after the drive of data-file names
    std::string driveOverride = " ";  // H: data drive letter; blank = drive of screenFileName
    std::string hostAccessName;       // access name from the host
    std::string currentAccess;        // access name in use
    std::int32_t lastExitKey = 0;     // key code with which the last program was left
    Table1<std::int32_t> hostControl{kHostControlSize};  // H: host control values
    bool operator==(const Handover&) const = default;
  } handover;

  // Screen, keyboard and appearance (all H).
  struct ScreenMembers {
    std::int32_t screenWidth = 80;         // screen width in columns
    std::int32_t leftColumn = 1;           // first column of the work area
    std::int32_t areaWidth = 80;           // width of the work area
    std::int32_t messageRow = 22;          // first of the three message rows
    std::int32_t lastRow = 24;             // last usable screen row
    std::int32_t keyBarRow = 25;           // row of the reverse-video key-help bar
    std::int32_t cursorStopLine = 7;       // bottom scan line of the cursor
    std::int32_t maxCharCode = 254;        // highest character code accepted by the editor
    std::string keyMapFrom;                // input translation: characters to replace ...
    std::string keyMapTo;                  // ... and their replacements, position by position
    std::string configRecord;              // configuration text; characters 46..49 "MONO"
    std::string frameHorizontal = "\xC4";  // frame characters
    std::string frameVertical = "\xB3";
    std::string frameTopLeft = "\xDA";
    std::string frameTopRight = "\xBF";
    std::string frameBottomLeft = "\xC0";
    std::string frameBottomRight = "\xD9";
    std::int32_t defaultFrameMode = 0;  // frame mode of the default frame
    std::string lastDriveLetter = "Z";  // highest drive letter accepted in drive prompts
    std::string diskPrompt;             // word between "INSERT" and "DISKETTE IN DRIVE "
    std::string wholeFieldFormatChars;  // format characters that cover a whole field
    bool operator==(const ScreenMembers&) const = default;
  } screen;

  // Option menus (H, except wideNumberEntry and optionList, which the programs set).
  struct Options {
    Table2<std::string> optionTable{3, kOptionNumbers};  // H: (1 code, 2 text, 3 "Y", option)
    Table1<std::int32_t> optionList{kOptionListSize};    // option numbers of the current menu
    std::int32_t wideNumberEntry = 0;  // 2: menu answers take three positions; LISTHOME: 1 while
                                       // a new view is being defined
    bool operator==(const Options&) const = default;
  } options;

  // Help file, its index, and the notepad.
  struct Help {
    std::string helpFileName;               // H: stored name of the help file
    std::int32_t helpRecordLength = 0;      // H: bytes per help page record
    std::int32_t helpIdField = 0;           // H: display field holding the topic id
    std::string helpFileTag;                // H: highest topic id of the index
    std::int32_t helpTopicCount = 0;        // H: display fields per page; 0 = no help available
    Table2<std::int32_t> helpLayout;        // H: (field, 1 row 2 column 3 length 4 offset 5 start)
    Table1<std::string> helpIndexIds;       // H: topic id per index entry, ascending
    Table1<std::int32_t> helpIndexRecords;  // H: help-file record per index entry
    std::int32_t helpIndexSize = 0;         // H: number of index entries
    Table1<std::string> noteLines{kNoteLineCount};  // the three notepad lines
    bool operator==(const Help&) const = default;
  } help;

  // Capacities (all H).
  struct Capacity {
    std::int32_t maxFields = 60;           // items of the field table
    std::int32_t maxBreakFields = 5;       // break fields
    std::int32_t setCapacity = 5;          // sets of a compiled query
    std::int32_t maxQueryConditions = 10;  // conditions of a compiled query
    std::int32_t maxComputedFields = 10;   // computed fields of one view
    std::int32_t blockEntries = 128;       // record numbers per block-file record
    std::int32_t sortPageEntries = 100;    // page size of new paged indexes
    std::int32_t screenKeyLength = 0;      // key length of an empty paged index
    double numericTolerance = 1e-6;        // numbers closer than this are equal
    std::int32_t listCapacity = 99;        // entries of the name list
    std::int32_t maxProcedureSteps = 20;   // steps of a report procedure
    std::int32_t maxRelationLines = 8;     // relationship lines of a relation index
    std::int32_t maxFormulaGroups = 10;    // groups per formula, the whole body included
    std::int32_t maxGroupTokens = 20;      // tokens per formula group
    bool operator==(const Capacity&) const = default;
  } capacity;

  // Printers and large letters (H).
  struct Printer {
    Table1<std::string> printerDevice{kPrinterCount};    // H: device name of printer 1..3
    Table1<std::string> printerEncoding{kPrinterCount};  // H: "cp437" or "utf-8" per printer
    std::string printerType;         // H: "OKI" selects the second set of control codes
    std::int32_t linesPerPage = 60;  // H: lines per printed page of a list report
    std::int32_t glyphRows = 0;      // H: rows of one large letter
    std::int32_t glyphWidth = 0;     // H: columns of one large letter
    std::int32_t bigCharLimit = 0;   // H: most large letters printed for one item
    bool operator==(const Printer&) const = default;
  } printer;

  // Current data file, field table and the control values of the current paged index.
  struct Fields {
    std::string screenFileName;        // stored name with ".SCR" of the current screen or view
    std::string controlFileName;       // ".CTL" of its master file
    std::string indexFileName;         // ".IND" of its master file
    std::string dataFileName;          // ".DAT" of its master file
    std::string masterScreenName;      // stored name of the master screen of the current view
    std::string viewKind;              // entry kind of the current choice ("DB" for views)
    std::int32_t fieldCount = 0;       // items loaded; -1 the definition does not exist
    std::int32_t widestItem = 0;       // largest length + caption length over all items
    Table2<std::int32_t> fieldAttr;    // (item 1..maxFields+1, attribute 1..17), see attr::
    Table1<std::string> fieldCaption;  // caption per item
    Table1<std::string> fieldFormat;   // format mask per item (run-length coded)
    Table1<std::string> fieldHeader;   // value specification or formula; slot maxFields+1: title
    Table1<std::string> fieldSource;   // ".SCR" name of the field's screen in a view
    Table1<std::string> fieldValue;    // text of each item for the current record
    std::int32_t hiddenItemsExcluded = 0;  // 0 host screen; 1 or 3 a report view in use
    std::int32_t ctlKeyLength = 0;         // control values of the current paged index: key length
    std::int32_t ctlValue2 = 0;            // record count
    std::int32_t ctlPageCount = 0;         // pages
    std::int32_t ctlPageSize = 0;          // entries per page
    std::int32_t ctlNextEntry = 0;         // next free entry
    std::int32_t ctlValue6 = 0;            // sixth control value
    std::int32_t pageCount = 0;            // pages of the sorted index (report output)
    Table2<std::int32_t> pageDirectory{kMaxIndexPages, kPageValues};  // (page, value)
    std::int32_t entrySize = 0;         // bytes of one sorted-index entry
    std::int32_t entriesPerRecord = 0;  // sorted-index entries per record
    std::int32_t recordsPerPage = 0;    // records of one sorted-index page
    bool operator==(const Fields&) const = default;
  } fields;

  // Report specification.
  struct Report {
    std::int32_t reportKind = 0;    // 0 a report; > 0 a data extract
    std::int32_t reportStyle = 2;   // 1 detail and totals, 2 detail only, 3 totals only
    std::int32_t reportOption = 0;  // 0 all questions, 2 updatable view, 7 extract, 9 unattended
    std::int32_t outputCode = 1;    // 1 screen, 2 printer, 0 form on printer, -2 form on screen,
                                    // 3 extract file left open, -1 a form is being chosen
    std::int32_t printerId = 1;     // printer 1..3
    std::int32_t printCopies = 1;   // copies of the report
    float printWidthFactor = 1.0f;  // 1.0 normal, 1.65 condensed print
    Table1<std::int32_t> fieldSelected;  // per item: 1 = printed (or extracted)
    Table1<std::int32_t> printLength;    // per item: characters in the report line
    Table1<std::string> columnHeader;    // per item: column header
    Table2<std::int32_t> sortKeys;       // (key, 1 item (negative = descending) 2 start 3 length)
    std::int32_t sortKeyLength = 0;      // length of the built sort key; 0 = not sorted
    Table2<std::int32_t> breakFields;    // (break, 1 item 2 start 3 length 4 type)
    std::int32_t breakCount = 0;         // break rows in use
    std::string formFileName;            // current form d:NAME.FRM
    std::int32_t formItemCount = 0;      // -1 no form, 0 none loaded, n items loaded
    Table2<std::int32_t> formItems{kFormItemValues, kFormItemCapacity};  // (attribute, item)
    Table1<std::string> formItemLabel{kFormItemCapacity};                // label per form item
    std::string selectionFileName;  // current selection table d:NAME.SEL
    std::int32_t selectionCurrent =
        0;  // 1 = INDEX.SRT and CONTROL.SRT match the report specification
    std::int32_t fieldsSelected = 0;     // 1 = items chosen explicitly
    std::int32_t fieldScreenActive = 0;  // 1 = the field screen is the top-level screen
    std::int32_t reentryCode = 0;        // how LISTASK continues when re-entered
    std::int32_t exitLabelChoice = 0;    // 1 = the output menu offers the exit label option
    bool operator==(const Report&) const = default;
  } report;

  // Compiled query.
  struct Query {
    std::string queryText;                // the query line as typed; empty = no query
    std::string queryLiterals;            // texts of all constants, concatenated
    Table2<std::int32_t> setProgram;      // (entry, set): condition, -set, 11 AND, 12 OR
    Table2<std::int32_t> setState;        // (value 1..3, set)
    Table2<std::int32_t> queryCondition;  // (value 1..7, condition)
    Table1<std::int32_t> scanFlag;        // per condition: 1 = "[SCAN]"
    bool operator==(const Query&) const = default;
  } query;

  // Multi-file views and relations.
  struct Multi {
    std::string multiIndicator;               // H: kMultiIndicator or empty
    std::int32_t fileCount = 1;               // data files of one report record, 1..9
    std::int32_t relationCount = 0;           // relationship lines after a check; -1 failed
    std::int32_t definedRelationCount = 0;    // lines named by the relation index header
    std::string relationIndexName;            // d:NAME.CTR of the current view
    std::int32_t tupleCount = 0;              // record tuples of the relation index
    std::int32_t tuplesPerGroup = 0;          // packing value 1 of the tuple records
    std::int32_t groupsPerRecord = 0;         // packing value 2 of the tuple records
    std::int32_t relationRecord = 0;          // next tuple record to read
    std::int32_t relationPosition = 0;        // next record number within the record in memory
    std::int32_t recordReady = 0;             // 1 = a record tuple is ready, 0 = source exhausted
    std::int32_t numbersPerRecord = 0;        // record numbers in one tuple record
    Table1<std::string> relationFiles;        // distinct master files of the view, 1 = master
    std::int32_t relationFileCount = 0;       // entries of relationFiles
    Table2<std::int32_t> relationFileOrigin;  // (1 slot 2 line, file)
    Table3<std::string> relationFileNames;    // (1 masterName 2 entryName, slot, line)
    Table1<std::int32_t> relationFirstSlot;   // per line: first slot in use
    Table2<std::int32_t> relationFileNumber;  // (slot, line): file number
    Table1<std::int32_t> relationType;        // per line: relation type 1..7
    Table1<std::int32_t> relationDuplicates;  // per line: 1 = "DUP"
    Table2<std::string> relationKeyNames;     // (slot, line): key field caption
    Table3<std::int32_t> relationKeyTable;    // (1 offset 2 length 3 key length 4, slot, line)
    Table1<std::int32_t> recordLength{kMaxDataFiles};         // record length of data file 1..9
    Table2<std::int32_t> reportFileSource{2, kMaxDataFiles};  // (1 slot 2 line, data file)
    bool operator==(const Multi&) const = default;
  } multi;

  // View definition and computed fields.
  struct View {
    Table2<std::int32_t> viewFields;       // (row or position, 1 field 2 sequence 3 file)
    std::int32_t viewRowCapacity = 200;    // H: rows of the candidate table
    std::int32_t candidateCount = 0;       // candidate rows of data fields
    std::int32_t rowCount = 0;             // candidate rows including computed rows
    Table1<std::string> candidateCaption;  // first 20 characters of each row's caption
    Table2<std::string> computedFields;    // (computed row, 1 header 2 length 3 format 4 formula)
    std::int32_t viewChanged = 0;          // 1 = the chosen view is to be saved again
    bool operator==(const View&) const = default;
  } view;

  // Compiled formulas of computed fields.
  struct Formula {
    std::string formulaOperators = "+-*/^<>";  // H: the seven operator characters
    Table3<std::int32_t> formulaLink;          // (3, 2, item): slot (3, 1) = 1000 + formula
    Table1<std::string> formulaConstants;      // per formula: constant texts, concatenated
    Table3<std::int32_t> formulaOperands;      // (formula, operand, 1..2)
    Table3<std::int32_t> formulaTokens;        // (formula, group, token)
    Table2<std::int32_t> formulaTokenCount;    // (group, formula)
    bool operator==(const Formula&) const = default;
  } formula;

  // Report procedures.
  struct Procedure {
    std::int32_t procedureStep = 0;       // current step
    std::int32_t procedureStepCount = 0;  // steps read
    Table1<std::string> stepMaster;       // per step: masterName of its SCREEN.ADM entry
    Table1<std::string> stepScreen;       // per step: entryName of its SCREEN.ADM entry
    Table1<std::string> stepFlags;        // per step: output letters
    Table1<std::string> stepTableName;    // per step: selection table, blank = none
    Table1<std::string> stepMode;         // per step: " ", "B", "M" or "A"
    Table1<std::int32_t> stepFailed;      // per step: 1 = the step could not run
    bool operator==(const Procedure&) const = default;
  } procedure;

  // Name lists and choices of the main menu program.
  struct Lists {
    std::string reportTitle;           // title of the selection menu and the name prompt
    std::int32_t listMode = 0;         // how the last name prompt ended, which list is wanted
    std::int32_t listCount = 0;        // entries in nameList
    std::int32_t chosenEntry = 0;      // position of the chosen entry; 0 = define a new view
    std::int32_t chosenRecord = 0;     // SCREEN.ADM record of the chosen entry
    std::string previousScreenName;    // screenFileName of the last accepted name
    std::string savedControlFileName;  // controlFileName kept across relationship building
    Table1<NameListEntry> nameList;    // listCapacity + 1 entries
    bool operator==(const Lists&) const = default;
  } lists;

  // Members of other host programs, carried unchanged.
  std::map<std::string, std::string> preserved;

  // hostControl elements with their own names.
  std::int32_t& layouterFlag() { return handover.hostControl.at(1); }
  std::int32_t& viewEditState() { return handover.hostControl.at(4); }
  std::int32_t& procedureRunState() { return handover.hostControl.at(7); }
  std::int32_t& hostFunction() { return handover.hostControl.at(9); }
  std::int32_t& accessLevel() { return handover.hostControl.at(10); }
  std::int32_t procedureRunState() const { return handover.hostControl.at(7); }
  std::int32_t hostFunction() const { return handover.hostControl.at(9); }

  // Help is offered (F4) only when the host gave a page layout.
  bool helpAvailable() const { return help.helpTopicCount > 0; }
  // An item the operator may not see (intensity 3) while a report view excludes hidden items:
  // it is neither drawn, offered nor printed.
  bool hiddenAndExcluded(int item) const {
    return fields.hiddenItemsExcluded != 0 && fields.fieldAttr.at(item, attr::kIntensity) == 3;
  }
  // The current data drive: driveOverride when it is not a blank, else the drive of
  // screenFileName; '\0' when neither names one.
  char dataDriveLetter() const {
    const std::string& over = handover.driveOverride;
    if (!over.empty() && over[0] != ' ') return over[0];
    return fields.screenFileName.empty() ? '\0' : fields.screenFileName[0];
  }

  // Dimensions every table from the capacity members (keeping what fits); the host calls it
  // after setting the capacities and before filling its own tables.
  void sizeTables();

  // The values a standard installation gives the host members beyond the defaults above: the
  // capitalising key map, the double-line frame, the numeric format letters "QI$", drives B:
  // (data) and A: (programs), access name ADM1.  The host starts from them before it reads its
  // configuration, and tests start from them too.
  void applyStandardHostValues();

  bool operator==(const SharedState&) const = default;
};

}  // namespace lister
