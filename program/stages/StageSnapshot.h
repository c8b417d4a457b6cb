// How every stage writes its texture and reports a failed write.
#ifndef KESTRAVA_PROGRAM_STAGESNAPSHOT_H
#define KESTRAVA_PROGRAM_STAGESNAPSHOT_H

class CGLTexture_2D;

/**
 * b_SaveTextureTGA through the run's guard p_state; on failure prints "error: error saving texture to file"
 * on standard error and, on the next line indented with a tab, the file
 * name and the reason (as compiler logs follow their error line).
 */
bool b_StageSnapshot(const char *p_s_filename, CGLTexture_2D *p_texture);

/**
 * Whether a snapshot of the run found an OpenGL error already pending
 * before its readback (raised by earlier code, not the readback's); clears
 * the mark. The snapshot takes such an error to tell its own readback's
 * errors apart, so the run's final error check asks here as well as
 * glGetError.
 */
bool b_TakeErrorBeforeSnapshot();

#endif // KESTRAVA_PROGRAM_STAGESNAPSHOT_H
