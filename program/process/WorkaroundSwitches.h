// The warning about a switch of the environment that names no driver workaround.
#ifndef KESTRAVA_PROGRAM_WORKAROUNDSWITCHES_H
#define KESTRAVA_PROGRAM_WORKAROUNDSWITCHES_H

/**
 * Prints "warning: unknown driver workaround 'NAME'" on standard error for
 * each KESTRAVA_NO_WORKAROUND_NAME variable of the environment that names no
 * entry of the table (a misspelt switch, which switches nothing); nothing
 * when there is none. The program calls it once.
 */
void WarnUnknownWorkaroundSwitches();

#endif // KESTRAVA_PROGRAM_WORKAROUNDSWITCHES_H
