// How every stage writes its texture and reports a failed write.
#ifndef KESTRAVA_DRIVER_STAGESNAPSHOT_H
#define KESTRAVA_DRIVER_STAGESNAPSHOT_H

class CGLTexture_2D;

/**
 * b_SaveTextureTGA; on failure prints "error: error saving texture to file"
 * on standard error and, on the next line indented with a tab, the file
 * name and the reason (as compiler logs follow their error line).
 */
bool b_StageSnapshot(const char *p_s_filename, CGLTexture_2D *p_texture);

#endif // KESTRAVA_DRIVER_STAGESNAPSHOT_H
