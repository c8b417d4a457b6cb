// The sweep over the allocation points of one area: the code under test is
// run once per allocation, with that allocation failing, until a run reaches
// no injected failure. The number of points swept per area is recorded and
// printed when the tests end.
#ifndef KESTRAVA_TESTS_ALLOC_ALLOCSWEEP_H
#define KESTRAVA_TESTS_ALLOC_ALLOCSWEEP_H

#include "tests/alloc/AllocInjector.h"

#include <gtest/gtest.h>

#include <string>

namespace alloc {

/** Far beyond any area's allocations: a sweep that gets here never ends. */
const long n_max_sweep = 20000;

/** Records the points of an area for the summary (areas swept twice keep the larger count). */
void RecordArea(const std::string &s_area, long n_points);
/** Prints "allocation points swept" per area and their total. */
void PrintSummary();

/**
 * Calls f_attempt(n) for n = 0, 1, ... . Each attempt arms the injector with
 * n around the code under test only (Arm, the code, Disarm), checks the
 * outcome with gtest assertions, and leaves nothing behind. The sweep ends
 * at the first attempt that reached no injected failure, which must have
 * counted exactly n allocations (the code under test allocates the same way
 * every time), or at the first attempt whose checks failed. Returns the
 * number of allocation points swept.
 */
template <class TAttempt>
long n_Sweep(const std::string &s_area, TAttempt f_attempt)
{
	for(long n_fail = 0; n_fail < n_max_sweep; ++ n_fail) {
		SCOPED_TRACE(s_area + ": allocation " + std::to_string(n_fail) + " fails");
		const bool b_failed_before = ::testing::Test::HasFailure();
		f_attempt(n_fail);
		if(alloc::b_Armed()) {
			ADD_FAILURE() << "the attempt left the injector armed";
			alloc::Disarm();
		}
		if(!b_failed_before && ::testing::Test::HasFailure())
			return n_fail; // one failing allocation point at a time is enough to read
		if(!alloc::b_Injected()) {
			EXPECT_EQ(n_fail, alloc::n_Counted()) << "the allocations differ from run to run";
			RecordArea(s_area, n_fail);
			return n_fail;
		}
	}
	ADD_FAILURE() << s_area << ": no run completed within " << n_max_sweep << " allocations";
	return n_max_sweep;
}

} // namespace alloc

#endif // KESTRAVA_TESTS_ALLOC_ALLOCSWEEP_H
