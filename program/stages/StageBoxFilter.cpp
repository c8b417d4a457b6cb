// The box filter stage: the clock texture filtered into texture 0 by a shader
// object, once as an assembly fragment program and once as GLSL.
#include "program/stages/StageBoxFilter.h"

#include "program/stages/BoxFilterSources.h"
#include "program/stages/DebugOutput.h"
#include "program/stages/ObjectLabels.h"
#include "program/stages/RenderTarget.h"
#include "program/stages/RunCheck.h"
#include "program/stages/RunRecord.h"
#include "program/stages/ShaderLog.h"
#include "program/stages/StageSnapshot.h"
#include "program/stages/TraceMarks.h"

#include "run/RunLayout.h"

#include "gl/framebuffer/FrameBuffer.h"
#include "gl/shaderobject/ShaderInfo.h"
#include "gl/shaderobject/ShaderObject.h"
#include "gl/shaderobject/ShaderParams.h"
#include "gl/state/State.h"
#include "gl/texture/Texture.h"

#include <cstdio>
#include <memory>
#include <new>

const char *const p_s_box_filter_glsl_source =
	"uniform sampler2D n_tex;\n"
	"uniform vec4 v_pix;\n"
	"void main()\n"
	"{\n"
	"    vec4 v_accum = texture2D(n_tex, gl_TexCoord[0].xy, 1.0);\n"
	"    v_accum += texture2D(n_tex, gl_TexCoord[0].xy + v_pix.xw, 1.0) * .5;\n"
	"    v_accum += texture2D(n_tex, gl_TexCoord[0].xy - v_pix.xw, 1.0) * .5;\n"
	"    v_accum += texture2D(n_tex, gl_TexCoord[0].xy + v_pix.wy, 1.0) * .5;\n"
	"    v_accum += texture2D(n_tex, gl_TexCoord[0].xy - v_pix.wy, 1.0) * .5;\n"
	"    v_accum += texture2D(n_tex, gl_TexCoord[0].xy + v_pix.xy, 1.0) * .25;\n"
	"    v_accum += texture2D(n_tex, gl_TexCoord[0].xy - v_pix.xy, 1.0) * .25;\n"
	"    v_accum += texture2D(n_tex, gl_TexCoord[0].xy + v_pix.xz, 1.0) * .25;\n"
	"    v_accum += texture2D(n_tex, gl_TexCoord[0].xy - v_pix.xz, 1.0) * .25;\n"
	"    gl_FragColor = v_accum * .25;\n"
	"}\n";

const char *const p_s_box_filter_arbfp_source =
	"!!ARBfp1.0\n"
	"OPTION NV_fragment_program2;\n"
	"PARAM c[2] = { program.local[0],\n"
	"\t\t{ 1, 0.5, 0.25, 2.0 } };\n"
	"TEMP R0;\n"
	"TEMP R1;\n"
	"TEMP R2;\n"
	"TEMP R3;\n"
	"TEMP RC;\n"
	"TEMP HC;\n"
	"OUTPUT oCol = result.color;\n"
	"ADDR  R3, fragment.texcoord[0].xyxy, c[0].xwwy;\n"
	"ADDR  R2, fragment.texcoord[0].xyxy, -c[0].xwwy;\n"
	"MOVR  R0.z, c[1].x;\n"
	"MOVR  R0.xy, fragment.texcoord[0];\n"
	"TXB   R0, R0.xyzz, texture[0], 2D;\n"
	"MOVR  R1.z, c[1].x;\n"
	"MOVR  R1.xy, R3;\n"
	"TXB   R1, R1.xyzz, texture[0], 2D;\n"
	"MADR  R1, R1, c[1].y, R0;\n"
	"MOVR  R0.z, c[1].x;\n"
	"MOVR  R0.xy, R2;\n"
	"TXB   R0, R0.xyzz, texture[0], 2D;\n"
	"MADR  R1, R0, c[1].y, R1;\n"
	"MOVR  R0.z, c[1].x;\n"
	"MOVR  R0.xy, R3.zwzw;\n"
	"TXB   R0, R0.xyzz, texture[0], 2D;\n"
	"MADR  R1, R0, c[1].y, R1;\n"
	"MOVR  R0.z, c[1].x;\n"
	"MOVR  R0.xy, R2.zwzw;\n"
	"TXB   R0, R0.xyzz, texture[0], 2D;\n"
	"MADR  R0, R0, c[1].y, R1;\n"
	"MOVR  R1.z, c[1].x;\n"
	"MOVR  R1.xy, R3.xwzw;\n"
	"TXB   R1, R1.xyzz, texture[0], 2D;\n"
	"MADR  R0, R1, c[1].z, R0;\n"
	"MOVR  R1.z, c[1].x;\n"
	"MOVR  R1.xy, R2.xwzw;\n"
	"TXB   R1, R1.xyzz, texture[0], 2D;\n"
	"MADR  R1, R1, c[1].z, R0;\n"
	"MOVR  R0.z, c[1].x;\n"
	"ADDR  R0.xy, fragment.texcoord[0], c[0].xzzw;\n"
	"TXB   R0, R0.xyzz, texture[0], 2D;\n"
	"MADR  R1, R0, c[1].z, R1;\n"
	"MOVR  R0.z, c[1].x;\n"
	"ADDR  R0.xy, fragment.texcoord[0], -c[0].xzzw;\n"
	"TXB   R0, R0.xyzz, texture[0], 2D;\n"
	"MADR  R0, R0, c[1].z, R1;\n"
	"MULR oCol, R0, c[1].z;\n"
	"END\n"
	"# 39 instructions, 4 R-regs, 0 H-regs\n"
	"\n";

const char *const p_s_box_filter_portable_arbfp_source =
	"!!ARBfp1.0\n"
	"PARAM c[2] = { program.local[0],\n"
	"\t\t{ 1, 0.5, 0.25, 2.0 } };\n"
	"TEMP R0;\n"
	"TEMP R1;\n"
	"TEMP R2;\n"
	"TEMP R3;\n"
	"OUTPUT oCol = result.color;\n"
	"ADD R3, fragment.texcoord[0].xyxy, c[0].xwwy;\n"
	"ADD R2, fragment.texcoord[0].xyxy, -c[0].xwwy;\n"
	"MOV R0.z, c[1].x;\n"
	"MOV R0.xy, fragment.texcoord[0];\n"
	"TXB R0, R0.xyzz, texture[0], 2D;\n"
	"MOV R1.z, c[1].x;\n"
	"MOV R1.xy, R3;\n"
	"TXB R1, R1.xyzz, texture[0], 2D;\n"
	"MAD R1, R1, c[1].y, R0;\n"
	"MOV R0.z, c[1].x;\n"
	"MOV R0.xy, R2;\n"
	"TXB R0, R0.xyzz, texture[0], 2D;\n"
	"MAD R1, R0, c[1].y, R1;\n"
	"MOV R0.z, c[1].x;\n"
	"MOV R0.xy, R3.zwzw;\n"
	"TXB R0, R0.xyzz, texture[0], 2D;\n"
	"MAD R1, R0, c[1].y, R1;\n"
	"MOV R0.z, c[1].x;\n"
	"MOV R0.xy, R2.zwzw;\n"
	"TXB R0, R0.xyzz, texture[0], 2D;\n"
	"MAD R0, R0, c[1].y, R1;\n"
	"MOV R1.z, c[1].x;\n"
	"MOV R1.xy, R3.xwzw;\n"
	"TXB R1, R1.xyzz, texture[0], 2D;\n"
	"MAD R0, R1, c[1].z, R0;\n"
	"MOV R1.z, c[1].x;\n"
	"MOV R1.xy, R2.xwzw;\n"
	"TXB R1, R1.xyzz, texture[0], 2D;\n"
	"MAD R1, R1, c[1].z, R0;\n"
	"MOV R0.z, c[1].x;\n"
	"ADD R0.xy, fragment.texcoord[0], c[0].xzzw;\n"
	"TXB R0, R0.xyzz, texture[0], 2D;\n"
	"MAD R1, R0, c[1].z, R1;\n"
	"MOV R0.z, c[1].x;\n"
	"ADD R0.xy, fragment.texcoord[0], -c[0].xzzw;\n"
	"TXB R0, R0.xyzz, texture[0], 2D;\n"
	"MAD R0, R0, c[1].z, R1;\n"
	"MUL oCol, R0, c[1].z;\n"
	"END\n";

namespace {

/** The filter's step: two texels at level 0 of the 256 by 256 clock, one at level 1. */
const float p_pixel_step[4] = {0.0078125f, 0.0078125f, -0.0078125f, 0};

/**
 * Pass steps 1 to 7: the descriptor, the shader object compiled and linked,
 * a table holding the step vector. The descriptor lives in this function
 * only, so it is gone on every return, the failures included; the object and
 * the table, where made, are handed to the caller also on failure.
 */
bool b_BuildFilter(int n_pass, const char *p_s_arbfp_source, CGLShaderObject *&r_p_object,
	CGLShaderParams *&r_p_params)
{
	CGLShaderInfo t_info;
	if(n_pass == 0) {
		t_info = CGLShaderInfo("filter", 1, p_s_arbfp_source, "v_pix:l:0", "n_tex");
		PrintProgress(progress_BoxFilterPass0);
	} else {
		t_info = CGLShaderInfo("filter", 1, p_s_box_filter_glsl_source, "n_tex");
		PrintProgress(progress_BoxFilterPass1);
	}

	CGLShaderObject *p_object = new(std::nothrow) CGLShaderObject(nullptr, nullptr, &t_info);
	if(!p_object) {
		return b_RunError("memory", "not enough memory");
	}
	r_p_object = p_object;

	char *p_s_compile_log = nullptr, *p_s_link_log = nullptr;
	if(!p_object->b_Compile_Link(p_state, &p_s_compile_log, &p_s_link_log)) {
		std::fprintf(stderr, "error: error compiling shader:\n%s\n%s\n",
			p_s_LogText(p_s_compile_log), p_s_LogText(p_s_link_log));
		// the library says which step refused by the log it gives back
		RecordShaderFailure((p_s_link_log)? "link" : (p_s_compile_log)? "compile" : "build",
			"error compiling shader:", (p_object->b_Using_HighLevel())? "GLSL" : "ARB assembly program",
			(p_s_link_log)? p_s_link_log : p_s_compile_log);
		delete[] p_s_compile_log;
		delete[] p_s_link_log;
		return false;
	}
	WarnAndFreeLog("compiling", p_s_compile_log);
	WarnAndFreeLog("linking", p_s_link_log);

	CGLShaderParams *p_params = p_object->p_GetParameterBuffer();
	if(!p_params) {
		return b_RunError("memory", "not enough memory");
	}
	r_p_params = p_params;

	{
		CGLShaderParamRef t_pix = p_params->t_Find_Parameter("v_pix");
		if(!t_pix.p_Value)
			std::fprintf(stderr, "warning: v_pix uniform not found\n"); // renders with zeros
		else if(t_pix.n_Components >= 4) {
			for(int i = 0; i < 4; ++ i)
				t_pix.p_Value[i] = p_pixel_step[i];
		}
	} // the reference goes here, before the table is used
	return true;
}

} // namespace

bool b_Stage_BoxFilter(TRun &r_run)
{
	return b_Stage_BoxFilter(r_run, p_s_box_filter_arbfp_source);
}

bool b_Stage_BoxFilter(TRun &r_run, const char *p_s_arbfp_source)
{
	const CDebugGroup t_group("box filter");
	PrintProgress(progress_BoxFilter);
	for(int n_pass = 0; n_pass < 2; ++ n_pass) {
		const char *p_s_pass = p_s_run_stage_list[stage_BoxFilterPass0 + n_pass];
		const CDebugGroup t_pass_group(p_s_pass);
		MarkStage(p_s_run_stage_list[stage_BoxFilterPass0 + n_pass]);
		if(p_run_record)
			p_run_record->StageBegun(p_s_run_stage_list[stage_BoxFilterPass0 + n_pass]);
		CGLShaderObject *p_object = nullptr;
		CGLShaderParams *p_params = nullptr;
		const bool b_built = b_BuildFilter(n_pass, p_s_arbfp_source, p_object, p_params);
		// the pass's own objects go on every return: the table first, as
		// deleting it detaches it from the object
		std::unique_ptr<CGLShaderObject> t_object(p_object);
		std::unique_ptr<CGLShaderParams> t_params(p_params);
		if(!b_built)
			return false;
		LabelObject(p_object->p_GetShader(), p_s_pass);

		CGLFrameBuffer *p_fbo = r_run.p_clock_fbo;
		if(!p_fbo->b_Status() || !p_fbo->Bind() ||
		   !p_fbo->BindColorTexture(r_run.p_texture0->n_Id, GL_TEXTURE_2D, 0)) {
			return b_RunError("framebuffer", "failed to bind FBO for r2t");
		}
		ClearWholeTarget(p_state, *p_fbo);
		p_object->Bind(p_state, p_params); // binds and uploads v_pix (and n_tex's unit for GLSL)
		r_run.p_clock_texture->Bind_Enable(p_state); // sampled on the active unit, unit 0
		DrawWholeTargetQuad(true);

		if(!p_fbo->BindColorTexture(0, GL_TEXTURE_2D, 0) || !p_fbo->Release()) {
			return b_RunError("framebuffer", "failed to release FBO");
		}
		p_state->BindProgramObject(0);
		// the same record through the other interface: where GL_ARB_shader_objects
		// is missing the call above cannot clear an OpenGL 2.0 program; where it
		// did clear, this finds 0 in the record and makes no call
		p_state->BindProgram(0);

		if(!b_StageSnapshot(p_s_run_file_list[file_ARBfp + n_pass], r_run.p_texture0))
			return false;
		if(r_run.p_check)
			r_run.p_check->AddShader(p_object->p_GetShader()); // its program goes with the object
		t_params.reset(); // detaches it from the object
		t_object.reset();
		if(r_run.p_check && !r_run.p_check->b_StateConsistent())
			return false;
		if(p_run_record)
			p_run_record->StageEnded();
	}
	return true;
}
