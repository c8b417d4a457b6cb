// The clock stage: an analogue clock showing the local time, rendered over
// the noise of the clock texture through a frame buffer object with a depth
// buffer; the texture's mipmaps are rebuilt from the result.
#include "program/stages/Stages.h"
#include "program/stages/ClockTime.h"
#include "program/stages/DebugOutput.h"
#include "program/stages/ObjectLabels.h"
#include "program/stages/RenderTarget.h"
#include "program/stages/RunRecord.h"
#include "program/stages/StageSnapshot.h"

#include "run/ClockGeometry.h"
#include "run/RunLayout.h"

#include "gl/extensions/DriverWorkarounds.h"
#include "gl/extensions/ExtensionHandler.h"
#include "gl/framebuffer/FrameBuffer.h"
#include "gl/state/State.h"
#include "gl/texture/Texture.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <new>

namespace {

/** A whole number of degrees in radians. */
float f_Degrees(int n_degrees)
{
	return float(n_degrees) * f_clock_pi * f_one_180th;
}

/** The vertex at radius f_radius and angle f_angle: angle 0 is up, growing angles turn to +x. */
void Vertex(float f_radius, float f_angle)
{
	glVertex2f(f_radius * std::sin(f_angle), f_radius * std::cos(f_angle));
}

} // namespace

void DrawClock(CGLState *p_guard, int n_hour, int n_minute, int n_second)
{
	p_guard->EnableDepthTest();
	glClear(GL_DEPTH_BUFFER_BIT); // the colour stays: the clock goes over the noise

	p_guard->LineWidth(3.0f);
	p_guard->DisableTexture2D();
	p_guard->Color3f(0.75f, 0.75f, 0.75f);

	// the face writes depth at z = 0
	glBegin(GL_POLYGON);
	for(int n_degrees = 0; n_degrees < 360; n_degrees += n_face_step_degrees)
		Vertex(f_face_radius, f_Degrees(n_degrees));
	glEnd();

	glTranslatef(0, 0, -0.5f); // everything after this lies in front of the face

	p_guard->DepthMask(false);
	p_guard->Enable(GL_LINE_SMOOTH);
	p_guard->BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
	p_guard->EnableBlend();

	glBegin(GL_LINES);
	p_guard->Color3f(0, 1, 0);
	for(int k = 0; k < 12; ++ k) {
		const float f_angle = float(k) * f_clock_pi * f_one_6th;
		Vertex(f_mark_outer, f_angle);
		Vertex(f_mark_inner, f_angle);
	}

	p_guard->Color3f(0, 0, 0);
	const float f_minutes = float(n_second) * f_one_60th + float(n_minute);
	const float f_minute_angle = f_minutes * f_clock_pi * f_one_30th;
	const float f_hour_angle = (f_minutes * f_one_60th + float(n_hour)) * f_clock_pi * f_one_6th;
	// the hands' y is negated (the marks and the ring are symmetric), so
	// the file, stored bottom row first, shows them as on a clock
	glVertex2f(0, 0);
	glVertex2f(f_hour_hand * std::sin(f_hour_angle), -f_hour_hand * std::cos(f_hour_angle));
	glVertex2f(0, 0);
	glVertex2f(f_minute_hand * std::sin(f_minute_angle), -f_minute_hand * std::cos(f_minute_angle));
	glEnd();

	p_guard->Color3f(1, 0, 0);
	glBegin(GL_LINE_LOOP);
	for(int n_degrees = 0; n_degrees < 360; n_degrees += n_ring_step_degrees)
		Vertex(f_face_radius, f_Degrees(n_degrees));
	glEnd();

	p_guard->DisableBlend();
	p_guard->DepthMask(true);
}

bool b_Stage_Clock(TRun &r_run)
{
	const CDebugGroup t_group(p_s_run_stage_list[stage_Clock]);
	PrintProgress(progress_ClockTarget);
	if(!CGLFrameBuffer::b_Supported()) {
		return b_RunError("unsupported", "CGLFrameBuffer not supported");
	}
	// one colour texture attached later, a 24-bit depth renderbuffer
	r_run.p_clock_fbo = new(std::nothrow) CGLFrameBuffer(256, 256, 1, true, GL_RGBA8,
		true, false, GL_DEPTH_COMPONENT24, false, false, 0);
	if(!r_run.p_clock_fbo) {
		return b_RunError("memory", "not enough memory");
	}
	LabelObject(r_run.p_clock_fbo, "clock frame buffer");
	CGLFrameBuffer &r_fbo = *r_run.p_clock_fbo;
	CGLTexture_2D &r_texture = *r_run.p_clock_texture;

	PrintProgress(progress_ClockRender);
	if(!r_fbo.b_Status() || !r_fbo.Bind() || !r_fbo.BindColorTexture(r_texture, GL_TEXTURE_2D, 0)) {
		return b_RunError("framebuffer", "failed to bind FBO for r2t");
	}

	ViewWholeTarget(r_fbo);

	const std::time_t t_now = t_ClockStageTime();
	const std::tm *p_local = std::localtime(&t_now);
	// without a local time (localtime failed) the clock shows midnight
	DrawClock(p_state, (p_local)? p_local->tm_hour : 0, (p_local)? p_local->tm_min : 0,
		(p_local)? p_local->tm_sec : 0);

	if(!r_fbo.BindColorTexture(0u, GL_TEXTURE_2D, 0) || !r_fbo.Release()) {
		return b_RunError("framebuffer", "failed to release FBO");
	}

	// rendering does not update the mipmaps; b_Supported loaded the entry point
	r_texture.Bind_Enable(p_state);
	if(glep::glGenerateMipmapEXT) {
		glep::glGenerateMipmapEXT(GL_TEXTURE_2D);
		TDriverFacts t_fresh; // asked only without a record
		if(CGLState::r_DriverFacts(t_fresh).b_Workaround[workaround_GenerateMipmapTwice])
			glep::glGenerateMipmapEXT(GL_TEXTURE_2D);
	}

	return b_StageSnapshot(p_s_run_file_list[file_Clock], &r_texture);
}
