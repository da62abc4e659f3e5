#pragma once

#include <cstdint>

namespace zelkit {

struct SpinPlan;

// The first option of each group after its shuffle: followed back from place 0
// through the group's swaps, from its last to its first. Each step waits on the
// one before, so one group after another this is a long chain of comparisons;
// where the processor has AVX-512 the groups of a window of 16 swaps are
// followed on 16 lanes at once, each lane picking its swap of the step out of
// the window's two registers.

// The first options of groups [begin, end), whose swaps are in `swaps` from
// the swap of group `begin`'s first option on, group by group.
void followGroups(const SpinPlan& plan, int begin, int end, const int32_t* swaps, int32_t* first);

// Splits the lead's runs into windows (SpinPlan::windows).
void addFirstOptionWindows(SpinPlan& plan);

// The first options of the groups of lead run `run`, whose swaps, from the
// swap of option `from` on, are in `swaps` with 32 numbers of room after them.
// False, with nothing done, where the processor has no AVX-512.
bool followWindows(const SpinPlan& plan, int run, int from, const int32_t* swaps, int32_t* first);

// For tests of both ways: false makes followWindows decline as without AVX-512.
void allowWideFollowing(bool allowed);

}  // namespace zelkit
