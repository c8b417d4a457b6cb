// The program once its context is current (see Program.h).
#include "program/process/Program.h"

#include "program/stages/BoxFilterSources.h"
#include "program/stages/DebugOutput.h"
#include "program/stages/DebugOutputJson.h"
#include "program/context/EGLContext.h"
#include "program/context/GLInfo.h"
#include "program/process/OutputCheck.h"
#include "program/stages/Rounds.h"
#include "program/stages/RunCheck.h"
#include "program/stages/RunRecord.h"
#include "program/stages/StageBoxFilter.h"

#include <GL/gl.h>

#include <cstdio>
#include <string>

int n_RunInContext(const TOptions &r_options, const char *p_s_device)
{
	if(p_run_record) {
		p_run_record->SetPlatform(p_s_PlatformName(r_options.n_Platform), p_s_device);
		p_run_record->b_ReadContext(); // a missing string is null there (--gl-info fails on it)
	}
	if(r_options.b_GLInfo) {
		const int n_status = n_PrintGLInfo();
		if(!n_status) {
			std::printf("platform: %s\n", p_s_PlatformName(r_options.n_Platform));
			if(p_s_device)
				std::printf("device: %s\n", p_s_device);
		}
		// A failed status stays as it is; a status of 0 becomes n_lost_output_status when the
		// lines could not be written.
		return n_CheckOutput(n_status);
	}
	const char *p_s_arbfp_source = (r_options.b_PortableFilter)? p_s_box_filter_portable_arbfp_source :
		p_s_box_filter_arbfp_source;
	CDebugOutput t_debug;
	// p_debug_output is shared with the stages and points at a local object, so it must be null
	// again before this function returns. If b_Start fails, the run goes on without debug output.
	if(r_options.b_DebugOutput)
		p_debug_output = (t_debug.b_Start())? &t_debug : nullptr;
	int n_status;
	if(r_options.n_Rounds > 1) {
		TRoundsData t_rounds;
		n_status = n_RunRounds(r_options, p_s_arbfp_source, t_rounds);
	} else {
		CRunCheck t_check;
		n_status = n_Run(p_s_arbfp_source, (r_options.b_CheckState)? &t_check : nullptr);
	}
	// The account and the record's section are made while t_debug still exists, whatever status
	// the run ended with.
	if(p_debug_output) {
		p_debug_output->PrintAccount(stdout);
		if(p_run_record)
			p_run_record->r_Section("debug_output") = t_DebugOutputJson(*p_debug_output);
		p_debug_output = nullptr;
	}
	return n_status;
}

namespace {

/**
 * --list-devices: "device N: DESCRIPTION, GL_RENDERER: RENDERER" or
 * "device N: DESCRIPTION, no context: REASON" per device, each on its own
 * context made and released in turn; 0.
 */
int n_ListDevices(const CEGLDevices &r_devices)
{
	for(int i = 0; i < r_devices.n_Count(); ++ i) {
		std::string s_error;
		// Declared inside the loop, so each device's context is released before the next device is
		// opened.
		CEGLContext t_context;
		std::printf("device %d: %s, ", i, r_devices.s_Description(i).c_str());
		if(t_context.b_Open(r_devices, i, s_error)) {
			const GLubyte *p_s_renderer = glGetString(GL_RENDERER);
			std::printf("GL_RENDERER: %s\n", (p_s_renderer)? reinterpret_cast<const char*>(p_s_renderer) : "none");
		} else
			std::printf("no context: %s\n", s_error.c_str());
	}
	// A device that gives no context is part of the answer, not a failure of the listing.
	return 0;
}

} // namespace

int n_MainOnEGL(int n_arg_num, const char *const *p_arg_list, TOptions &r_options)
{
	// No glutInit runs on this path to remove GLUT's options, so every argument beginning with "-"
	// must be the program's: "-display" is refused here with n_usage_status.
	if(!b_ReadOptions(n_arg_num, p_arg_list, false, r_options)) {
		if(p_run_record)
			p_run_record->Failure("options", "refused command line");
		return n_usage_status;
	}
	// The platform is recorded before anything can fail on EGL; n_RunInContext sets it again, with
	// the device.
	if(p_run_record)
		p_run_record->SetPlatform(p_s_PlatformName(platform_EGL), nullptr);
	ChoosePlatform(platform_EGL); // before the first lookup
	const CEGLDevices t_devices;
	if(!t_devices.b_Ready()) {
		b_RunError("context", "%s", t_devices.s_Error().c_str());
		return -1;
	}
	if(r_options.b_ListDevices)
		return n_CheckOutput(n_ListDevices(t_devices));
	std::string s_error;
	CEGLContext t_context;
	if(!t_context.b_Open(t_devices, r_options.n_Device, s_error, r_options.b_DebugOutput)) {
		b_RunError("context", "%s", s_error.c_str());
		return -1;
	}
	// s_Description does not check its index, so it is called only once b_Open has accepted the
	// device number. The result reads like "0: /dev/dri/renderD128", and s_device keeps that text
	// alive during the run.
	const std::string s_device = std::to_string(r_options.n_Device) + ": " + t_devices.s_Description(r_options.n_Device);
	return n_RunInContext(r_options, s_device.c_str());
}
