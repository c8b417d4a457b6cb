// Every allocation of a shader object's compile and link (the low-level
// shader, its logs, the parameter list, the default table, the sampler units
// and the upload list), of handing out a parameter table and of a reference
// into it fails in turn, for each of the three implementations.
//
// b_Compile_Link either fails (and then Bind uploads nothing until a later
// b_Compile_Link, which succeeds) or succeeds with exactly the parameters of
// a run without failure; the only failures it survives are those that are
// harmless by design (a scratch buffer of a sort, the exact-size copy of
// a uniform name, the default table's value buffer, which it then lacks).
// Whatever the object allocated is freed with it.
#include "gl/shader/Shader.h"
#include "gl/shaderobject/ShaderInfo.h"
#include "gl/shaderobject/ShaderObject.h"
#include "gl/shaderobject/ShaderParams.h"
#include "gl/state/State.h"
#include "tests/alloc/AllocSweep.h"
#include "tests/alloc/CompleteContext.h"
#include "tests/support/LogText.h"
#include "tests/support/fakegl/FakeGL.h"
#include "tests/support/fakegl/fake_glsl.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

namespace {

const char *const p_s_vertex_glsl = "uniform sampler2D n_vtex;\nvoid main() { gl_Position = ftransform(); }\n";
const char *const p_s_geometry_glsl = "void main() { EmitVertex(); }\n";
const char *const p_s_fragment_glsl = "uniform vec4 v_pix;\nvoid main() { gl_FragColor = v_pix; }\n";
const char *const p_s_vertex_program = "!!ARBvp1.0\nMOV result.position, vertex.position;\nEND\n";
const char *const p_s_fragment_program = "!!ARBfp1.0\nMOV result.color, program.local[0];\nEND\n";

/** The three stage descriptors of a case (built unarmed; null where a stage is missing). */
struct TDescriptors {
	std::unique_ptr<CGLShaderInfo> p_vertex, p_geometry, p_fragment;
};

struct TShaderCase {
	const char *p_s_name;
	int n_api;
	const char *p_s_version;
	void (*p_make)(TDescriptors &r_descriptors);
};

void PrintTo(const TShaderCase &r_case, std::ostream *p_stream)
{
	*p_stream << r_case.p_s_name;
}

void MakeGLSL(TDescriptors &r_descriptors, bool b_geometry)
{
	r_descriptors.p_vertex.reset(new CGLShaderInfo("vertex", 0, p_s_vertex_glsl, "n_vtex"));
	if(b_geometry)
		r_descriptors.p_geometry.reset(new CGLShaderInfo("geometry", 0, p_s_geometry_glsl, nullptr));
	// n_shadow asks for unit 0 and n_tex for 1; n_cube is listed nowhere
	r_descriptors.p_fragment.reset(new CGLShaderInfo("fragment", 0, p_s_fragment_glsl, "n_shadow|n_tex"));
}

const TShaderCase p_case_list[] = {
	{"CoreGLSL", 2, "2.1 Fake", [](TDescriptors &r_descriptors) { MakeGLSL(r_descriptors, true); }},
	{"ARBGLSL", 1, "1.5 Fake", [](TDescriptors &r_descriptors) { MakeGLSL(r_descriptors, false); }},
	{"ARBPrograms", 0, "2.1 Fake", [](TDescriptors &r_descriptors) {
		r_descriptors.p_vertex.reset(new CGLShaderInfo("vertex", 0, p_s_vertex_program,
			"v_a:e:0|v_b:l:1", nullptr));
		r_descriptors.p_fragment.reset(new CGLShaderInfo("fragment", 0, p_s_fragment_program,
			"v_pix:l:0|v_c:E:2", "n_tex"));
	}}
};

/** The parameters of an object, as one text each, so that two builds compare at once. */
struct TBuild {
	std::string s_params;     ///< the parameter list in its order
	size_t n_buffer_size = 0; ///< of the default table
	std::string s_defaults;   ///< the default table's bytes, "no buffer" without
	int n_upload_num = -1;
};

TBuild t_Describe(const CGLShaderObject &r_object)
{
	TBuild t_build;
	for(const TParamInfo &r_param : r_object.r_ParamList()) {
		char p_s_entry[64];
		std::snprintf(p_s_entry, sizeof(p_s_entry), " @%d kind %d type 0x%x location %d count %d; ",
			r_param.n_Offset, r_param.n_Kind, unsigned(r_param.n_Type), r_param.n_Location, r_param.n_Count);
		t_build.s_params += std::string((r_param.p_s_Name)? r_param.p_s_Name : "(null)") + p_s_entry;
	}
	if(const CGLShaderParams *p_defaults = r_object.p_GetDefaultParams()) {
		t_build.n_buffer_size = p_defaults->n_GetBufferSize();
		if(const unsigned char *p_buffer = p_defaults->p_GetBuffer()) {
			for(size_t i = 0; i < t_build.n_buffer_size; ++ i)
				t_build.s_defaults += std::to_string(p_buffer[i]) + " ";
		} else
			t_build.s_defaults = "no buffer";
	}
	t_build.n_upload_num = (r_object.p_GetUploadList())? r_object.n_GetUploadNum() : -1;
	return t_build;
}

/** A log cut short holds whole sections: null, or the full log up to a separator. */
bool b_IsSectionPrefix(const std::string &s_log, const std::string &s_full)
{
	return s_log == "(null)" || s_log == s_full || (s_full.compare(0, s_log.size(), s_log) == 0 &&
		s_full.compare(s_log.size(), 2, "\n\n") == 0);
}

/** OpenGL calls that upload parameter values. */
size_t n_UploadCalls()
{
	return fakegl::Calls("glUniform").size() + fakegl::Calls("glProgramEnvParameter4fvARB").size() +
		fakegl::Calls("glProgramLocalParameter4fvARB").size();
}

class CShaderObjectAllocTest : public ::testing::TestWithParam<TShaderCase> {
protected:
	TDescriptors t_descriptors;
	std::unique_ptr<CGLState> p_guard;
	TBuild t_baseline;
	std::string s_compile_log, s_link_log;

	void SetUp() override
	{
		alloc::ScriptCompleteContext();
		fakegl::SetVersion(GetParam().p_s_version);
		fakegl::SetActiveUniforms({{"v_pix", GL_FLOAT_VEC4, 1, 3}, {"n_tex", GL_SAMPLER_2D, 1, 1},
			{"gl_ModelViewMatrix", GL_FLOAT_MAT4, 1, 7}, {"f_weights", GL_FLOAT, 5, 2},
			{"n_shadow", GL_SAMPLER_2D_SHADOW, 1, 0}, {"t_mat", GL_FLOAT_MAT3, 1, 4},
			{"n_cube", GL_SAMPLER_CUBE, 1, 5}, {"n_count", GL_INT_VEC2, 1, 6}});
		GetParam().p_make(t_descriptors);
		p_guard.reset(new CGLState);

		std::unique_ptr<CGLShaderObject> p_object(p_NewObject());
		char *p_s_compile = nullptr, *p_s_link = nullptr;
		ASSERT_TRUE(p_object->b_Compile_Link(p_guard.get(), &p_s_compile, &p_s_link));
		ASSERT_EQ(GetParam().n_api, p_object->p_GetShader()->n_Api());
		s_compile_log = testlog::s_TakeLog(p_s_compile);
		s_link_log = testlog::s_TakeLog(p_s_link);
		t_baseline = t_Describe(*p_object);
	}

	CGLShaderObject *p_NewObject() const
	{
		return new CGLShaderObject(t_descriptors.p_vertex.get(), t_descriptors.p_geometry.get(),
			t_descriptors.p_fragment.get());
	}

	/** After a failed build: no upload at all, whatever table is bound. */
	void ExpectNoUpload(CGLShaderObject &r_object)
	{
		CGLShaderParams *p_params = r_object.p_GetParameterBuffer();
		fakegl::SetLogging(true);
		fakegl::ClearLog();
		EXPECT_FALSE(r_object.Bind(p_guard.get(), p_params));
		EXPECT_EQ(0u, n_UploadCalls());
		fakegl::SetLogging(false);
		delete p_params;
	}
};

TEST_P(CShaderObjectAllocTest, CompileLinkFailsOrBuildsEveryParameter)
{
	const long n_points = alloc::n_Sweep(std::string("b_Compile_Link, ") + GetParam().p_s_name,
		[&](long n_fail) {
			std::optional<CGLShaderObject> t_object;
			char *p_s_compile = nullptr, *p_s_link = nullptr;
			alloc::Arm(n_fail);
			t_object.emplace(t_descriptors.p_vertex.get(), t_descriptors.p_geometry.get(),
				t_descriptors.p_fragment.get());
			const bool b_result = t_object->b_Compile_Link(p_guard.get(), &p_s_compile, &p_s_link);
			alloc::Disarm();
			const std::string s_compile = testlog::s_TakeLog(p_s_compile), s_link = testlog::s_TakeLog(p_s_link);
			const TBuild t_build = t_Describe(*t_object);
			if(b_result) {
				EXPECT_EQ(s_compile_log, s_compile);
				EXPECT_EQ(s_link_log, s_link);
				EXPECT_EQ(t_baseline.s_params, t_build.s_params);
				EXPECT_EQ(t_baseline.n_upload_num, t_build.n_upload_num);
				EXPECT_EQ(t_baseline.n_buffer_size, t_build.n_buffer_size);
				if(t_build.s_defaults != "no buffer") { // a default table may lack its buffer
					EXPECT_EQ(t_baseline.s_defaults, t_build.s_defaults);
				}
			} else {
				EXPECT_TRUE(alloc::b_Injected());
				EXPECT_TRUE(b_IsSectionPrefix(s_compile, s_compile_log)) << s_compile;
				EXPECT_TRUE(b_IsSectionPrefix(s_link, s_link_log)) << s_link;
				// the shader goes when it could not be made, compiled or linked,
				// and stays when a later step failed
				const bool b_built = s_compile == s_compile_log && s_link == s_link_log;
				EXPECT_EQ(b_built, t_object->p_GetShader() != nullptr);
				ExpectNoUpload(*t_object);
				ASSERT_TRUE(t_object->b_Compile_Link(p_guard.get(), nullptr, nullptr))
					<< "a later build succeeds";
				const TBuild t_again = t_Describe(*t_object);
				EXPECT_EQ(t_baseline.s_params, t_again.s_params);
				EXPECT_EQ(t_baseline.s_defaults, t_again.s_defaults);
			}
			t_object.reset();
			EXPECT_EQ(0u, alloc::n_LiveBlockNum()) << "the object freed what it allocated";
		});
	EXPECT_GT(n_points, 5);
}

TEST_P(CShaderObjectAllocTest, ATableIsHandedOutWholeOrNotAtAll)
{
	std::unique_ptr<CGLShaderObject> p_object(p_NewObject());
	ASSERT_TRUE(p_object->b_Compile_Link(p_guard.get(), nullptr, nullptr));
	// a table already registered, so that the registry has to grow
	std::unique_ptr<CGLShaderParams> p_first(p_object->p_GetParameterBuffer());
	ASSERT_NE(nullptr, p_first);
	const long n_points = alloc::n_Sweep(std::string("p_GetParameterBuffer, ") + GetParam().p_s_name,
		[&](long n_fail) {
			alloc::Arm(n_fail);
			std::unique_ptr<CGLShaderParams> p_params(p_object->p_GetParameterBuffer());
			alloc::Disarm();
			if(alloc::b_Injected()) {
				EXPECT_EQ(nullptr, p_params);
				EXPECT_EQ(1u, p_object->n_GetParamsBufferNum());
				EXPECT_EQ(0u, alloc::n_LiveBlockNum()) << "the refused table was freed";
			} else {
				ASSERT_NE(nullptr, p_params);
				EXPECT_EQ(2u, p_object->n_GetParamsBufferNum());
				EXPECT_EQ(p_object.get(), p_params->p_GetOwner());
				ASSERT_EQ(t_baseline.n_buffer_size, p_params->n_GetBufferSize());
				EXPECT_EQ(0, std::memcmp(p_object->p_GetDefaultParams()->p_GetBuffer(),
					p_params->p_GetBuffer(), t_baseline.n_buffer_size)) << "a copy of the defaults";
			}
			p_params.reset();
			EXPECT_EQ(1u, p_object->n_GetParamsBufferNum());
		});
	p_first.reset();
	p_object.reset();
	EXPECT_EQ(0u, alloc::n_LiveBlockNum()) << "the tables and the registry are freed";
	EXPECT_GE(n_points, 2);
}

TEST_P(CShaderObjectAllocTest, AReferenceThatCannotRegisterHoldsNothing)
{
	std::unique_ptr<CGLShaderObject> p_object(p_NewObject());
	ASSERT_TRUE(p_object->b_Compile_Link(p_guard.get(), nullptr, nullptr));
	std::unique_ptr<CGLShaderParams> p_params(p_object->p_GetParameterBuffer());
	ASSERT_NE(nullptr, p_params);
	CGLShaderParamRef t_first = p_params->t_Find_Parameter("v_pix"); // the registry must grow
	ASSERT_NE(nullptr, t_first.p_Value);
	const long n_points = alloc::n_Sweep(std::string("references, ") + GetParam().p_s_name,
		[&](long n_fail) {
			{
				alloc::Arm(n_fail);
				CGLShaderParamRef t_ref = p_params->t_Find_Parameter("v_pix");
				alloc::Disarm();
				if(alloc::b_Injected()) {
					EXPECT_EQ(nullptr, t_ref.p_Value);
					EXPECT_EQ(nullptr, t_ref.p_Table);
					EXPECT_EQ(1u, p_params->n_GetRefNum());
				} else {
					EXPECT_EQ(t_first.p_Value, t_ref.p_Value);
					EXPECT_EQ(4, t_ref.n_Components);
					EXPECT_EQ(1, t_ref.n_Count);
					EXPECT_EQ(p_params.get(), t_ref.p_Table);
					EXPECT_EQ(2u, p_params->n_GetRefNum());
				}
			}
			EXPECT_EQ(1u, p_params->n_GetRefNum());
		});
	p_params->Detach();
	EXPECT_EQ(nullptr, t_first.p_Value) << "the registered reference was told";
	p_params.reset();
	p_object.reset();
	EXPECT_EQ(0u, alloc::n_LiveBlockNum()) << "the reference registry is freed with its table";
	EXPECT_EQ(1, n_points);
}

// the cases are named by PrintTo
INSTANTIATE_TEST_SUITE_P(Implementations, CShaderObjectAllocTest, ::testing::ValuesIn(p_case_list),
	::testing::PrintToStringParamName());

} // namespace
