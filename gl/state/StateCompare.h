// Compares the shared state record with what OpenGL itself reports: the
// proof that the guard's record and the driver agree, made by the tests on
// real OpenGL and, on request, by the program after each stage.
#ifndef KESTRAVA_GL_STATE_STATECOMPARE_H
#define KESTRAVA_GL_STATE_STATECOMPARE_H

#include "gl/state/StateShadow.h"

#include <cstddef>

/** The outcome of one comparison: how many values, and the first that differs. */
struct TStateComparison {
	size_t n_Compared = 0;       ///< values compared (a value: one field, of one unit, light or face pair)
	bool b_Differs = false;      ///< a value differs; the texts below name the first one
	char p_s_Name[128] = {};     ///< e.g. "GL_TEXTURE_BINDING_2D of unit 1"
	char p_s_Record[256] = {};   ///< the value in the record
	char p_s_OpenGL[256] = {};   ///< the value OpenGL reports
};

/**
 * Compares every value of r_record that the guard keeps with OpenGL's own
 * answer on the current context; allocates nothing.
 *
 * The values the guard's operations keep up to date are read with queries
 * of their own (glIsEnabled, glGet*), per texture unit on every unit the
 * record covers; a blend factor or equation the record does not know (-1) is
 * skipped, and so is what the context cannot be asked (an entry point that
 * is not loaded is never called; a query of a feature the context lacks is
 * not made, so no OpenGL error is raised). The values no guard operation
 * changes are compared with a fresh capture into a second record, which
 * loads no entry point (CaptureWithoutLoading). Other texture units are
 * selected directly to read their state, and the active unit is selected
 * again at the end, only when another was selected: the comparison leaves
 * OpenGL's state as it found it, the error flag included, and changes no
 * entry-point variable and no record.
 */
TStateComparison t_CompareRecordWithOpenGL(const CGLStateShadow &r_record);

#endif // KESTRAVA_GL_STATE_STATECOMPARE_H
