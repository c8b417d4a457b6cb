// Shader source descriptors and their two list formats.
#include "gl/shaderobject/ShaderInfo.h"

#include <climits>
#include <cstring>
#include <new>

namespace {

// Builds, owns and copies the text behind shader descriptors: a GLSL source with a "|" list of
// sampler names, or an assembly program source with an added list of name:letter:index bindings.
// The constructors cannot return a failure, so a source record that could not be built shows it by
// a null p_s_Source, and CGLShaderInfo then drops that record. Copying runs from
// CGLShaderInfo::b_Assign through the b_Copy of each record to TNamedIndex::b_Set for each item,
// so every descriptor owns its strings. Allocation is non-throwing, and a failure travels up as
// null or false.
const char n_list_separator = '|';
const char n_binding_separator = ':';

/** The end of the item that begins at p_s_item: its "|" or the list's end. */
const char *p_s_ItemEnd(const char *p_s_item)
{
	while(*p_s_item && *p_s_item != n_list_separator)
		++ p_s_item;
	return p_s_item;
}

} // namespace

// Null means either a null text or no memory; the callers here treat both as failure. The copy is
// released with delete[].
char *p_s_DupString(const char *p_s_text)
{
	if(!p_s_text)
		return nullptr;
	const size_t n_size = std::strlen(p_s_text) + 1;
	char *p_s_copy = new(std::nothrow) char[n_size];
	if(p_s_copy)
		std::memcpy(p_s_copy, p_s_text, n_size);
	return p_s_copy;
}

// Counts separators plus one, so empty items count too: "a||b" gives 3 and "a|" gives 2. The
// parsers size their arrays with this result and must step through the list by the same rule.
int n_Count_Items(const char *p_s_list, int n_separator)
{
	if(!p_s_list || !*p_s_list)
		return 0;
	int n_count = 1;
	for(; *p_s_list; ++ p_s_list) {
		if(*p_s_list == n_separator)
			++ n_count;
	}
	return n_count;
}

// ---- TNamedIndex, TParamBinding -------------------------------------------

TNamedIndex::TNamedIndex()
	:p_s_Name(nullptr), n_Index(0)
{}

TNamedIndex::~TNamedIndex()
{
	delete[] p_s_Name;
}

// A negative n_length takes the whole zero-terminated text; otherwise exactly n_length characters
// are cut out, as list items have no terminator of their own. The old name is freed first, so
// p_s_text must not point into it, and a failure leaves a null name with the old n_Index.
bool TNamedIndex::b_Set(const char *p_s_text, int n_length, int n_index)
{
	delete[] p_s_Name;
	p_s_Name = nullptr;
	if(!p_s_text)
		return false;
	const size_t n_copy = (n_length < 0)? std::strlen(p_s_text) : size_t(n_length);
	char *p_s_copy = new(std::nothrow) char[n_copy + 1];
	if(!p_s_copy)
		return false;
	std::memcpy(p_s_copy, p_s_text, n_copy);
	p_s_copy[n_copy] = 0;
	p_s_Name = p_s_copy;
	n_Index = n_index;
	return true;
}

TParamBinding::TParamBinding()
	:b_Env(false)
{}

// ---- THighLevelSource ---------------------------------------------------------

THighLevelSource::THighLevelSource()
	:p_Samplers(nullptr), n_SamplerNum(0), p_s_Source(nullptr)
{}

// A sampler's index is its position in the list: "diffuse|bump" gives diffuse 0 and bump 1.
THighLevelSource::THighLevelSource(const char *p_s_source, const char *p_s_sampler_list)
	:p_Samplers(nullptr), n_SamplerNum(0), p_s_Source(p_s_DupString(p_s_source))
{
	if(!p_s_Source)
		return;
	const int n_item_num = n_Count_Items(p_s_sampler_list, n_list_separator);
	if(!n_item_num)
		return;
	p_Samplers = new(std::nothrow) TNamedIndex[n_item_num];
	if(!p_Samplers) {
		delete[] p_s_Source;
		p_s_Source = nullptr;
		return;
	}
	n_SamplerNum = n_item_num;
	const char *p_s_item = p_s_sampler_list;
	for(int i = 0; i < n_item_num; ++ i) {
		const char *p_s_end = p_s_ItemEnd(p_s_item);
		if(!p_Samplers[i].b_Set(p_s_item, int(p_s_end - p_s_item), i)) {
			// Clearing the source marks the record as failed; the sampler array stays for the
			// destructor to free.
			delete[] p_s_Source;
			p_s_Source = nullptr;
			return;
		}
		// At the end of the list the pointer stays on the terminating zero instead of stepping
		// past it.
		p_s_item = (*p_s_end)? p_s_end + 1 : p_s_end;
	}
}

THighLevelSource::~THighLevelSource()
{
	FreeSamplers();
	delete[] p_s_Source;
}

void THighLevelSource::FreeSamplers()
{
	delete[] p_Samplers;
	p_Samplers = nullptr;
	n_SamplerNum = 0;
}

// After false the record may be half filled, for instance with a source but no samplers, so the
// caller has to discard it. Copying a record without source text also fails.
bool THighLevelSource::b_Copy(const THighLevelSource &r_other)
{
	if(&r_other == this)
		return p_s_Source != nullptr;
	delete[] p_s_Source;
	p_s_Source = nullptr;
	FreeSamplers();
	if(!(p_s_Source = p_s_DupString(r_other.p_s_Source)))
		return false;
	if(r_other.n_SamplerNum <= 0 || !r_other.p_Samplers)
		return true;
	if(!(p_Samplers = new(std::nothrow) TNamedIndex[r_other.n_SamplerNum]))
		return false;
	n_SamplerNum = r_other.n_SamplerNum;
	for(int i = 0; i < n_SamplerNum; ++ i) {
		if(!p_Samplers[i].b_Set(r_other.p_Samplers[i].p_s_Name, -1, r_other.p_Samplers[i].n_Index))
			return false;
	}
	return true;
}

// Returns the stored n_Index, not the array position; of duplicate names the first wins, and -1
// means not found.
int THighLevelSource::n_Find_Sampler(const char *p_s_name) const
{
	if(!p_s_name)
		return -1;
	for(int i = 0; i < n_SamplerNum; ++ i) {
		if(p_Samplers[i].p_s_Name && !std::strcmp(p_Samplers[i].p_s_Name, p_s_name))
			return p_Samplers[i].n_Index;
	}
	return -1;
}

// ---- TLowLevelSource -------------------------------------------------------------

TLowLevelSource::TLowLevelSource()
	:p_Bindings(nullptr), n_BindingNum(0)
{}

TLowLevelSource::TLowLevelSource(const char *p_s_source, const char *p_s_binding_list,
	const char *p_s_sampler_list)
	:THighLevelSource(p_s_source, p_s_sampler_list), p_Bindings(nullptr), n_BindingNum(0)
{
	if(!p_s_Source)
		return;
	// The base constructor has already set the source, so a malformed binding list must clear it
	// again to make the whole record count as failed.
	if(!b_ParseBindings(p_s_binding_list)) {
		delete[] p_s_Source;
		p_s_Source = nullptr;
	}
}

TLowLevelSource::~TLowLevelSource()
{
	FreeBindings();
}

void TLowLevelSource::FreeBindings()
{
	delete[] p_Bindings;
	p_Bindings = nullptr;
	n_BindingNum = 0;
}

// Reads "light:e:5|tint:L:12" as light, env, index 5 and tint, local, index 12. An empty or null
// list is valid and gives no bindings; one malformed item fails the whole list.
bool TLowLevelSource::b_ParseBindings(const char *p_s_binding_list)
{
	const int n_item_num = n_Count_Items(p_s_binding_list, n_list_separator);
	if(!n_item_num)
		return true;
	if(!(p_Bindings = new(std::nothrow) TParamBinding[n_item_num]))
		return false;
	n_BindingNum = n_item_num;
	const char *p_s_item = p_s_binding_list;
	for(int i = 0; i < n_item_num; ++ i) {
		// the name ends at the item's first ":", which must lie within the item
		const char *p_s_colon = p_s_item;
		// Stopping at "|" as well keeps an item without a colon from borrowing the next one's:
		// "a|b:l:1" is refused at a.
		while(*p_s_colon && *p_s_colon != n_list_separator && *p_s_colon != n_binding_separator)
			++ p_s_colon;
		if(*p_s_colon != n_binding_separator)
			return false;
		const char n_letter = p_s_colon[1];
		const bool b_env = (n_letter == 'e' || n_letter == 'E');
		if(!b_env && n_letter != 'l' && n_letter != 'L')
			return false;
		// Reading this character is within the text only because the letter before it was found to
		// be e or l, not the terminating zero.
		if(p_s_colon[2] != n_binding_separator)
			return false;
		const char *p_s_digit = p_s_colon + 3;
		long long n_value = 0;
		for(; *p_s_digit && *p_s_digit != n_list_separator; ++ p_s_digit) {
			if(*p_s_digit < '0' || *p_s_digit > '9')
				return false;
			n_value = n_value * 10 + (*p_s_digit - '0');
			// Testing after each digit keeps n_value at most INT_MAX before the next
			// multiplication, so the 64-bit value cannot overflow however long the digits run;
			// 2147483648 is refused.
			if(n_value > INT_MAX)
				return false; // an index beyond 32 bits cannot name a parameter
		}
		if(!p_Bindings[i].b_Set(p_s_item, int(p_s_colon - p_s_item), int(n_value)))
			return false;
		p_Bindings[i].b_Env = b_env;
		p_s_item = (*p_s_digit)? p_s_digit + 1 : p_s_digit;
	}
	return true;
}

bool TLowLevelSource::b_Copy(const TLowLevelSource &r_other)
{
	if(&r_other == this)
		return p_s_Source != nullptr;
	// The bindings go before the base copy, so a failure there cannot leave old bindings beside a
	// new source.
	FreeBindings();
	if(!THighLevelSource::b_Copy(r_other))
		return false;
	if(r_other.n_BindingNum <= 0 || !r_other.p_Bindings)
		return true;
	if(!(p_Bindings = new(std::nothrow) TParamBinding[r_other.n_BindingNum]))
		return false;
	n_BindingNum = r_other.n_BindingNum;
	for(int i = 0; i < n_BindingNum; ++ i) {
		const TParamBinding &r_binding = r_other.p_Bindings[i];
		if(!p_Bindings[i].b_Set(r_binding.p_s_Name, -1, r_binding.n_Index))
			return false;
		p_Bindings[i].b_Env = r_binding.b_Env;
	}
	return true;
}

// ---- CGLShaderInfo -----------------------------------------------------------------

CGLShaderInfo::CGLShaderInfo()
	:n_UserValue(0), p_s_Name(nullptr), n_GeometryInputType(4 /*GL_TRIANGLES*/),
	n_GeometryOutputType(5 /*GL_TRIANGLE_STRIP*/), n_GeometryMaxVertices(0),
	p_HighLevel(nullptr), p_LowLevel(nullptr)
{}

CGLShaderInfo::CGLShaderInfo(const char *p_s_name, int n_user_value,
	const char *p_s_glsl_source, const char *p_s_sampler_list)
	:CGLShaderInfo()
{
	n_UserValue = n_user_value;
	p_HighLevel = new(std::nothrow) THighLevelSource(p_s_glsl_source, p_s_sampler_list);
	if(p_HighLevel && !p_HighLevel->p_s_Source) {
		delete p_HighLevel;
		p_HighLevel = nullptr;
	}
	FinishConstruction(p_s_name);
}

CGLShaderInfo::CGLShaderInfo(const char *p_s_name, int n_user_value,
	const char *p_s_program_source, const char *p_s_binding_list,
	const char *p_s_sampler_list)
	:CGLShaderInfo()
{
	n_UserValue = n_user_value;
	p_LowLevel = new(std::nothrow) TLowLevelSource(p_s_program_source,
		p_s_binding_list, p_s_sampler_list);
	if(p_LowLevel && !p_LowLevel->p_s_Source) {
		delete p_LowLevel;
		p_LowLevel = nullptr;
	}
	FinishConstruction(p_s_name);
}

// Leaves either a name with a source record or neither, so a null p_s_Name marks an empty
// descriptor, which b_Assign relies on.
void CGLShaderInfo::FinishConstruction(const char *p_s_name)
{
	if(!p_HighLevel && !p_LowLevel)
		return; // a failed record: no name either
	if(!(p_s_Name = p_s_DupString(p_s_name))) {
		// out of memory or no name at all: a descriptor needs both
		delete p_HighLevel;
		p_HighLevel = nullptr;
		delete p_LowLevel;
		p_LowLevel = nullptr;
	}
}

CGLShaderInfo::CGLShaderInfo(const CGLShaderInfo &r_other)
	:CGLShaderInfo()
{
	b_Assign(r_other);
}

CGLShaderInfo::~CGLShaderInfo()
{
	Free();
}

// The pointers are nulled because b_Assign goes on using the object and may return early, after
// which the destructor calls this again.
void CGLShaderInfo::Free()
{
	delete[] p_s_Name;
	p_s_Name = nullptr;
	delete p_HighLevel;
	p_HighLevel = nullptr;
	delete p_LowLevel;
	p_LowLevel = nullptr;
}

CGLShaderInfo &CGLShaderInfo::operator =(const CGLShaderInfo &r_other)
{
	if(&r_other != this) // freeing first would lose the very content to be copied
		b_Assign(r_other);
	return *this;
}

// Must not be given the object itself, since Free would delete the content to be copied; operator
// = tests for that. After false, the parts copied earlier remain, such as the name or the GLSL
// record.
bool CGLShaderInfo::b_Assign(const CGLShaderInfo &r_other)
{
	Free();
	n_UserValue = r_other.n_UserValue;
	n_GeometryInputType = r_other.n_GeometryInputType;
	n_GeometryOutputType = r_other.n_GeometryOutputType;
	n_GeometryMaxVertices = r_other.n_GeometryMaxVertices;
	if(!r_other.p_s_Name)
		return true; // nothing to copy: an empty descriptor
	if(!(p_s_Name = p_s_DupString(r_other.p_s_Name)))
		return false;
	// a record whose copy failed is dropped, so that no half-copied record
	// (one without source text) ever reaches a shader object
	if(r_other.p_HighLevel) {
		if(!(p_HighLevel = new(std::nothrow) THighLevelSource))
			return false;
		if(!p_HighLevel->b_Copy(*r_other.p_HighLevel)) {
			delete p_HighLevel;
			p_HighLevel = nullptr;
			return false;
		}
	}
	if(r_other.p_LowLevel) {
		if(!(p_LowLevel = new(std::nothrow) TLowLevelSource))
			return false;
		if(!p_LowLevel->b_Copy(*r_other.p_LowLevel)) {
			delete p_LowLevel;
			p_LowLevel = nullptr;
			return false;
		}
	}
	return true;
}
