#pragma once
// Page preparation: runs the detail band over the rows and lays out the pages.
//
// For every row: the before-band hook runs (it may change elements or leave the row out); the band
// goes on the current page when it fits below the bands already there (a band always goes on an
// empty page), else on a new page; then the after-band hook runs. The page-break rule presets the
// after-band event's newPage: without pageHold every row but the last ends its page.
// The report itself is not changed: hooks work on a copy of its elements that lives for the run.
// An exception thrown by a hook ends the run and reaches the caller.

#include "PreparedPages.h"
#include "ReportModel.h"

#include <functional>

namespace report {

// Receives each page as soon as it is complete, with the resources known so far.
using PageSink = std::function<void(const PreparedPage&, const PageResources&)>;

// Prepares all pages in memory (for the preview).
PreparedReport prepare(const Report& report, const ReportData& data);

// Prepares the pages one by one and hands each to `sink` (for output that need not keep them).
// Returns the number of pages.
int prepare(const Report& report, const ReportData& data, const PageSink& sink);

} // namespace report
