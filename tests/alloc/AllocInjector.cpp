// The replaced global allocation functions and their counting.
#include "tests/alloc/AllocInjector.h"

#include "tests/support/fakegl/FakeGL.h"

#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

bool b_armed = false;
long n_fail_index = alloc::n_no_failure;
long n_counted = 0;
bool b_injected = false;
bool b_suspended = false; ///< the injector's own allocations (LiveBlocks) are not counted

// ---- the live blocks: an open-addressing set that allocates nothing ------------

const size_t n_slot_num = size_t(1) << 16; // far more than any armed window makes

alloc::TLiveBlock p_slot_list[n_slot_num]; // p_block null: a free slot
size_t n_live_num = 0;

size_t n_Home(const void *p_block)
{
	const uintptr_t n_bits = reinterpret_cast<uintptr_t>(p_block);
	return size_t((n_bits >> 4) * 0x9E3779B97F4A7C15ull >> 48) & (n_slot_num - 1);
}

void Insert(const alloc::TLiveBlock &r_block)
{
	if(n_live_num + 1 >= n_slot_num)
		std::abort(); // the tests never come near this
	size_t n_slot = n_Home(r_block.p_block);
	while(p_slot_list[n_slot].p_block)
		n_slot = (n_slot + 1) & (n_slot_num - 1);
	p_slot_list[n_slot] = r_block;
	++ n_live_num;
}

/** Removes the block when it is live (linear probing with backward shift). */
void Erase(const void *p_block)
{
	if(!n_live_num)
		return;
	size_t n_slot = n_Home(p_block);
	while(p_slot_list[n_slot].p_block != p_block) {
		if(!p_slot_list[n_slot].p_block)
			return; // not allocated while armed
		n_slot = (n_slot + 1) & (n_slot_num - 1);
	}
	p_slot_list[n_slot] = alloc::TLiveBlock{};
	-- n_live_num;
	// move the later entries of the run back where a lookup finds them
	for(size_t n_next = (n_slot + 1) & (n_slot_num - 1); p_slot_list[n_next].p_block;
	   n_next = (n_next + 1) & (n_slot_num - 1)) {
		const size_t n_home = n_Home(p_slot_list[n_next].p_block);
		const bool b_stays = (n_slot <= n_next)? (n_slot < n_home && n_home <= n_next) :
			(n_slot < n_home || n_home <= n_next);
		if(b_stays)
			continue;
		p_slot_list[n_slot] = p_slot_list[n_next];
		p_slot_list[n_next] = alloc::TLiveBlock{};
		n_slot = n_next;
	}
}

void ForgetAll()
{
	for(alloc::TLiveBlock &r_slot : p_slot_list)
		r_slot = alloc::TLiveBlock{};
	n_live_num = 0;
}

/** Whether this allocation belongs to the code under test. */
bool b_Counts()
{
	return b_armed && !b_suspended && !fakegl::b_InsideCall();
}

void *p_Allocate(size_t n_size, bool b_array, bool b_nothrow)
{
	const bool b_counts = b_Counts();
	if(b_counts && n_counted ++ == n_fail_index) {
		b_injected = true;
		return nullptr;
	}
	void *p_block = std::malloc((n_size)? n_size : 1);
	if(p_block && b_counts)
		Insert(alloc::TLiveBlock{p_block, n_size, b_array, b_nothrow});
	return p_block;
}

void *p_AllocateOrThrow(size_t n_size, bool b_array)
{
	void *p_block = p_Allocate(n_size, b_array, false);
	if(!p_block)
		throw std::bad_alloc();
	return p_block;
}

void Free(void *p_block)
{
	if(!p_block)
		return;
	Erase(p_block);
	std::free(p_block);
}

} // namespace

namespace alloc {

void Arm(long n_fail)
{
	ForgetAll();
	n_fail_index = n_fail;
	n_counted = 0;
	b_injected = false;
	b_armed = true;
}

void Disarm()
{
	b_armed = false;
}

bool b_Armed()
{
	return b_armed;
}

long n_Counted()
{
	return n_counted;
}

bool b_Injected()
{
	return b_injected;
}

std::vector<TLiveBlock> LiveBlocks()
{
	b_suspended = true;
	std::vector<TLiveBlock> v_blocks;
	v_blocks.reserve(n_live_num);
	for(const TLiveBlock &r_slot : p_slot_list) {
		if(r_slot.p_block)
			v_blocks.push_back(r_slot);
	}
	b_suspended = false;
	return v_blocks;
}

size_t n_LiveBlockNum()
{
	return n_live_num;
}

void ReclaimLiveBlocks()
{
	for(TLiveBlock &r_slot : p_slot_list) {
		if(r_slot.p_block)
			std::free(r_slot.p_block);
		r_slot = TLiveBlock{};
	}
	n_live_num = 0;
}

} // namespace alloc

// ---- the replaced global allocation functions ----------------------------------

void *operator new(size_t n_size)
{
	return p_AllocateOrThrow(n_size, false);
}

void *operator new[](size_t n_size)
{
	return p_AllocateOrThrow(n_size, true);
}

void *operator new(size_t n_size, const std::nothrow_t &) noexcept
{
	return p_Allocate(n_size, false, true);
}

void *operator new[](size_t n_size, const std::nothrow_t &) noexcept
{
	return p_Allocate(n_size, true, true);
}

void operator delete(void *p_block) noexcept
{
	Free(p_block);
}

void operator delete[](void *p_block) noexcept
{
	Free(p_block);
}

void operator delete(void *p_block, size_t) noexcept
{
	Free(p_block);
}

void operator delete[](void *p_block, size_t) noexcept
{
	Free(p_block);
}

void operator delete(void *p_block, const std::nothrow_t &) noexcept
{
	Free(p_block);
}

void operator delete[](void *p_block, const std::nothrow_t &) noexcept
{
	Free(p_block);
}
