// The values of statusCode.  Across a hand-over the code tells the started program why it was
// started; while a program runs the same member is the screen mode the editor and the frame read.
#pragma once

#include <cstdint>

namespace lister::statuscode {

// Screen modes.
inline constexpr std::int32_t kPlainMode = 0;   // plain mode; also the start of the designer
inline constexpr std::int32_t kNameMode = 2;    // mode 2: the view name prompt
inline constexpr std::int32_t kNormal = 6;      // normal mode; the default start of a program
inline constexpr std::int32_t kPagedList = 20;  // paged list mode

// Hand-over codes.
inline constexpr std::int32_t kToLayouter = 0;      // LISTHOME to LAYOUTER
inline constexpr std::int32_t kAfterOutput = 102;   // back to LISTHOME after report output
inline constexpr std::int32_t kAfterExtract = 103;  // back to LISTHOME after a stopped extract
inline constexpr std::int32_t kAbandoned = 120;     // back to LISTHOME after an abandoned run
inline constexpr std::int32_t kIndexBuilt = 122;    // back to LISTHOME after relationship building
inline constexpr std::int32_t kSpecify = 130;       // LISTHOME to LISTASK: specify a report
inline constexpr std::int32_t kChangeView = 140;    // LISTASK to LISTHOME: change the view again
inline constexpr std::int32_t kNewView = 150;       // inside LISTHOME: a view definition opens
inline constexpr std::int32_t kBuildRelations = 180;  // LISTHOME to LISTSIFT: build the relations
inline constexpr std::int32_t kExtract = 181;         // LISTASK to LISTSIFT: write a data extract

// Host modes the shared code tests; the report programs never set them.
inline constexpr std::int32_t kFormatLinesSkipped = 9;  // from 9 on the loader drops format lines

// A negative code: take the exit path without starting a job.  The host's -180 and -181 name
// the exits of the relationship build and the extract.
inline constexpr bool skipsJob(std::int32_t code) { return code <= -1; }
inline constexpr std::int32_t kSkipBuildRelations = -kBuildRelations;
inline constexpr std::int32_t kSkipExtract = -kExtract;

}  // namespace lister::statuscode

// hostFunction: what the host's menu asked the subsystem for.
namespace lister::hostfunction {

inline constexpr std::int32_t kReports = 0;          // report main menu
inline constexpr std::int32_t kHostLists = 11;       // a host function with lists of its own help
inline constexpr std::int32_t kAdHoc = 12;           // ad hoc report
inline constexpr std::int32_t kProcedure = 13;       // report procedure
inline constexpr std::int32_t kMaintenance = 14;     // file maintenance
inline constexpr std::int32_t kRebuiltOffset = 100;  // added by LISTSIFT after an index rebuild
inline constexpr std::int32_t kLayouterOffset = 10;  // added before the hand-over to LAYOUTER

// The host functions after a return from LAYOUTER; the maintenance one is handled as kMaintenance.
inline constexpr std::int32_t kAdHocBack = kAdHoc + kLayouterOffset;
inline constexpr std::int32_t kProcedureBack = kProcedure + kLayouterOffset;
inline constexpr std::int32_t kMaintenanceBack = kMaintenance + kLayouterOffset;
inline constexpr bool isBackFromLayouter(std::int32_t f) { return f > 2 * kLayouterOffset; }

}  // namespace lister::hostfunction
