// The growable arrays of the shader objects without exceptions: reserving
// room, and the registries (a shader object's tables, a table's references)
// that grow by exactly one slot and let an entry go by its address.
#ifndef KESTRAVA_GL_SHADEROBJECT_REGISTRY_H
#define KESTRAVA_GL_SHADEROBJECT_REGISTRY_H

#include <algorithm>
#include <cstddef>
#include <new>
#include <vector>

/** Reserves room for n_size elements in all; false when memory runs out. */
template <class TVector>
bool b_Reserve(TVector &r_vector, size_t n_size)
{
	try {
		r_vector.reserve(n_size);
	} catch(const std::bad_alloc &) {
		return false;
	}
	return true;
}

/** Appends p_entry, growing a full registry by one slot; false only when it cannot grow. */
template <class TEntry>
bool b_Register(std::vector<TEntry*> &r_registry, TEntry *p_entry)
{
	if(r_registry.size() == r_registry.capacity() && !b_Reserve(r_registry, r_registry.size() + 1))
		return false;
	r_registry.push_back(p_entry); // room reserved: does not throw
	return true;
}

/** Removes the first occurrence of p_entry, moving the later ones down; ignores one not registered. */
template <class TEntry>
void Unregister(std::vector<TEntry*> &r_registry, const TEntry *p_entry)
{
	const typename std::vector<TEntry*>::iterator p_found =
		std::find(r_registry.begin(), r_registry.end(), p_entry);
	if(p_found != r_registry.end())
		r_registry.erase(p_found);
}

#endif // KESTRAVA_GL_SHADEROBJECT_REGISTRY_H
