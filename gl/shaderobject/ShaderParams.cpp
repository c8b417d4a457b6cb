// Parameter tables and references into them.
#include "gl/shaderobject/ShaderParams.h"

#include "gl/shaderobject/Registry.h"

#include <cstring>
#include <new>

// ---- CGLShaderParams ------------------------------------------------------------

CGLShaderParams::CGLShaderParams(const std::vector<TParamInfo> *p_param_list, uint32_t n_size,
	CGLShaderObject *p_owner)
	:p_ParamList(p_param_list), p_Owner(p_owner),
	p_Buffer(new(std::nothrow) unsigned char[n_size]), n_BufferSize(n_size)
{
	// A size of 0 still yields a non-null buffer, so null here means only that the allocation
	// failed.
	if(p_Buffer)
		std::memset(p_Buffer, 0, n_size);
}

// Copies values but not references: v_RefList starts empty, so references into r_other keep
// pointing there.
CGLShaderParams::CGLShaderParams(const CGLShaderParams &r_other)
	:p_ParamList(r_other.p_ParamList), p_Owner(r_other.p_Owner),
	p_Buffer(new(std::nothrow) unsigned char[r_other.n_BufferSize]),
	n_BufferSize(r_other.n_BufferSize)
{
	if(!p_Buffer)
		return;
	if(r_other.p_Buffer)
		std::memcpy(p_Buffer, r_other.p_Buffer, n_BufferSize);
	else
		std::memset(p_Buffer, 0, n_BufferSize);
	if(p_Owner && !p_Owner->b_RegisterParams(this)) {
		// Cleared before Detach, which would otherwise unregister a table the owner never
		// accepted.
		p_Owner = nullptr;
		Detach();
	}
}

CGLShaderParams::~CGLShaderParams()
{
	Detach();
}

bool CGLShaderParams::Detach()
{
	// Invalidate leaves v_RefList alone, so the loop stays valid while each reference drops its
	// pointer into the buffer freed below.
	for(CGLShaderParamRef *p_ref : v_RefList)
		p_ref->Invalidate();
	v_RefList.clear();
	delete[] p_Buffer;
	p_Buffer = nullptr;
	if(p_Owner) {
		p_Owner->UnregisterParams(this);
		p_Owner = nullptr;
	}
	return true;
}

// Entries whose name is null, as after a failed name copy, are skipped rather than compared.
const TParamInfo *CGLShaderParams::p_FindEntry(const char *p_s_name) const
{
	if(!p_ParamList || !p_s_name)
		return nullptr;
	for(const TParamInfo &r_param : *p_ParamList) {
		if(r_param.p_s_Name && !std::strcmp(r_param.p_s_Name, p_s_name))
			return &r_param;
	}
	return nullptr;
}

CGLShaderParamRef CGLShaderParams::t_Find_Parameter(const char *p_s_name)
{
	const TParamInfo *p_param = (p_Buffer && p_Owner)? p_FindEntry(p_s_name) : nullptr;
	if(!p_param || n_ParamTypeClass(p_param->n_Type) != typeclass_Float)
		return CGLShaderParamRef(nullptr, 0, 0, nullptr);
	// The result is built directly in the caller's variable, so the address registered is the
	// final one. An array of four three-component vectors gives 3 components and count 4, hence 12
	// writable floats.
	return CGLShaderParamRef(reinterpret_cast<float*>(p_Buffer + p_param->n_Offset),
		n_ParamTypeComponents(p_param->n_Type), p_param->n_Count, this);
}

bool CGLShaderParams::b_SetSampler(const char *p_s_name, int n_unit)
{
	if(!p_Buffer || !p_Owner || !p_Owner->b_Using_HighLevel())
		return false;
	const TParamInfo *p_param = p_FindEntry(p_s_name);
	if(!p_param || n_ParamTypeClass(p_param->n_Type) != typeclass_Sampler)
		return false;
	// The slot holds a 32-bit int, so exactly four bytes are copied, whatever the size of int; in
	// a sampler array that is the first element.
	const int32_t n_value = n_unit;
	std::memcpy(p_Buffer + p_param->n_Offset, &n_value, sizeof(n_value));
	return true;
}

bool CGLShaderParams::b_RegisterRef(CGLShaderParamRef *p_ref)
{
	return b_Register(v_RefList, p_ref);
}

void CGLShaderParams::UnregisterRef(CGLShaderParamRef *p_ref)
{
	Unregister(v_RefList, p_ref);
}

// ---- CGLShaderParamRef ------------------------------------------------------------

CGLShaderParamRef::CGLShaderParamRef(float *p_value, int n_components, int n_count,
	CGLShaderParams *p_table)
	:p_Value(p_value), n_Components(n_components), n_Count(n_count), p_Table(p_table)
{
	if(p_Table && !p_Table->b_RegisterRef(this)) {
		// unregistered, the table could not tell this reference when the value goes
		p_Value = nullptr;
		// With no table, the destructor skips unregistering.
		p_Table = nullptr;
	}
}

CGLShaderParamRef::~CGLShaderParamRef()
{
	// Null after a detach, so a reference may outlive its table.
	if(p_Table)
		p_Table->UnregisterRef(this);
}

void CGLShaderParamRef::Invalidate()
{
	p_Value = nullptr;
	p_Table = nullptr;
}
