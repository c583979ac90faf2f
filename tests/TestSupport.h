#pragma once
// Shared helpers for the Qt Test programs: a scratch directory per test process and a fresh
// embedded database created in it.

#include <QString>

namespace testsupport {

// A new, empty directory private to this test process (under QUILLON_TEST_ROOT, else the temp dir).
QString scratchDir();

} // namespace testsupport
