// How the stages that build shaders print the info logs they receive.
#ifndef KESTRAVA_PROGRAM_SHADERLOG_H
#define KESTRAVA_PROGRAM_SHADERLOG_H

/** The log text for an error message: the log itself, or "(null)" when there is none. */
const char *p_s_LogText(const char *p_s_log);

/**
 * After a build step that succeeded: a log it left is printed as
 * "warning: while <p_s_step> shader:\n<log>\n" on standard error, then freed
 * and the pointer reset. Nothing is printed without a log.
 */
void WarnAndFreeLog(const char *p_s_step, char *&r_p_s_log);

#endif // KESTRAVA_PROGRAM_SHADERLOG_H
