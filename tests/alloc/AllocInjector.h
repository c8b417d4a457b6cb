// Allocation-failure injection for the alloc_tests executable, which replaces
// the global operator new and operator new[] (nothrow and throwing forms)
// and the matching deletes.
//
// A test arms the injector around the code under test only, so that gtest's
// own allocations are never touched. While armed, every allocation made
// outside a faked OpenGL call (the fake's bookkeeping is not the code under
// test, see fakegl::b_InsideCall) is counted from 0; the one with the armed
// index fails: the nothrow forms return null, the throwing forms throw
// std::bad_alloc. Exactly one allocation fails per arming; the later ones
// succeed.
//
// The injector also keeps the set of blocks allocated while armed and not
// freed yet (live blocks), so a test can tell in-process, in the plain build
// as well, whether the code under test released everything it allocated.
#ifndef KESTRAVA_TESTS_ALLOC_ALLOCINJECTOR_H
#define KESTRAVA_TESTS_ALLOC_ALLOCINJECTOR_H

#include <cstddef>
#include <vector>

namespace alloc {

/** Counts nothing and fails nothing. */
const long n_no_failure = -1;

/** Starts counting at 0; the allocation numbered n_fail fails (n_no_failure: none). Forgets the live blocks. */
void Arm(long n_fail);
/** Stops counting and failing; the live blocks are still tracked until freed. */
void Disarm();
bool b_Armed();

/** Allocations counted since the last Arm. */
long n_Counted();
/** Whether the armed allocation was reached and failed. */
bool b_Injected();

/** A block allocated while armed and not freed. */
struct TLiveBlock {
	void *p_block;
	size_t n_size;
	bool b_array;   ///< operator new[]
	bool b_nothrow; ///< a nothrow form
};
std::vector<TLiveBlock> LiveBlocks();
size_t n_LiveBlockNum();
/**
 * Frees every live block with the raw deallocation, no destructor run: what
 * process exit does to the objects a failing run leaves behind on purpose.
 */
void ReclaimLiveBlocks();

} // namespace alloc

#endif // KESTRAVA_TESTS_ALLOC_ALLOCINJECTOR_H
