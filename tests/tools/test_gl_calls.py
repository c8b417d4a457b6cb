#!/usr/bin/python3
"""Self-test of the OpenGL call accounting (kestrava_tools/gl_calls.py) on small synthetic dumps.

    /usr/bin/python3 tests/tools/test_gl_calls.py
"""

import os
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, 'tools'))
from kestrava_tools import gl_calls  # noqa: E402

# A context created and made current in the trace, then the capture's first query.
PROLOGUE = [
    'glXCreateNewContext(dpy = 0x1, config = 0x2, renderType = GLX_RGBA_TYPE, '
    'shareList = NULL, direct = True) = 0xc0',
    'glXMakeContextCurrent(dpy = 0x1, draw = 7, read = 7, ctx = 0xc0) = True',
    'glGetFloatv(pname = GL_CURRENT_COLOR, params = {1, 1, 1, 1})',
]


def numbered(lines, first=1):
    """Dump lines with call numbers, as apitrace prints them."""
    return ['%d %s' % (first + i, line) for i, line in enumerate(lines)]


def flagged(body, prologue=PROLOGUE):
    """The call numbers flagged as redundant; the body's calls are numbered from 101."""
    calls = gl_calls.parse_dump(numbered(prologue) + numbered(body, 101))
    checker = gl_calls.Checker()
    return [f.call.no for f in checker.run(calls, gl_calls.assign_stages(calls)[1])]


class ParseTest(unittest.TestCase):
    def test_arguments_return_value_and_fake_marker(self):
        call = gl_calls.parse_call(
            '12 glShaderSource(shader = 2, count = 1, string = &"a, b \\"c, d\\"", '
            'length = {85, 3}) = {1, 2} // fake\n')
        self.assertEqual((call.no, call.name, call.ret, call.fake), (12, 'glShaderSource', '{1, 2}', True))
        self.assertEqual(list(call.args.items()), [('shader', '2'), ('count', '1'),
                                                   ('string', '&"a, b \\"c, d\\""'),
                                                   ('length', '{85, 3}')])
        self.assertIsNone(gl_calls.parse_call('// process.name = "x"'))

    def test_enumerants_by_name_alias_and_number(self):
        self.assertEqual(gl_calls.enum('GL_CLIP_DISTANCE3'), gl_calls.enum('GL_CLIP_PLANE3'))
        self.assertEqual(gl_calls.enum('3553'), gl_calls.enum('GL_TEXTURE_2D'))
        self.assertEqual(gl_calls.enum('&770'), gl_calls.enum('GL_SRC_ALPHA'))
        self.assertIsNone(gl_calls.enum('GL_SOMETHING_UNKNOWN'))


class RedundancyTest(unittest.TestCase):
    # (what, calls after the prologue, call numbers expected as redundant)
    CASES = [
        ('enable twice', ['glEnable(cap = GL_BLEND)', 'glEnable(cap = GL_BLEND)'], [102]),
        ('enable then disable', ['glEnable(cap = GL_BLEND)', 'glDisable(cap = GL_BLEND)'], []),
        ('disable of a new context', ['glDisable(cap = GL_DEPTH_TEST)'], [101]),
        ('a light by number', ['glEnable(cap = 16392)', 'glEnable(cap = GL_LIGHT8)'], [102]),
        ('capability the guard passes through',
         ['glEnable(cap = GL_LINE_SMOOTH)', 'glEnable(cap = GL_LINE_SMOOTH)'], []),
        ('texture enable is per unit',
         ['glEnable(cap = GL_TEXTURE_2D)', 'glActiveTexture(texture = GL_TEXTURE1)',
          'glEnable(cap = GL_TEXTURE_2D)', 'glActiveTexture(texture = GL_TEXTURE0)',
          'glEnable(cap = GL_TEXTURE_2D)'], [105]),
        ('same texture bound twice',
         ['glBindTexture(target = GL_TEXTURE_2D, texture = 1)',
          'glBindTexture(target = GL_TEXTURE_2D, texture = 1)'], [102]),
        ('texture 0 of a new context', ['glBindTexture(target = GL_TEXTURE_2D, texture = 0)'], [101]),
        ('other target than the four',
         ['glBindTexture(target = GL_TEXTURE_RECTANGLE, texture = 0)'], []),
        ('a deleted texture reverts to 0',
         ['glBindTexture(target = GL_TEXTURE_2D, texture = 5)', 'glDeleteTextures(n = 1, textures = &5)',
          'glBindTexture(target = GL_TEXTURE_2D, texture = 0)',
          'glBindTexture(target = GL_TEXTURE_2D, texture = 5)'], [103]),
        ('the current colour of a new context', ['glColor3f(red = 1, green = 1, blue = 1)'], [101]),
        ('colour over a captured alpha below 1',
         ['glGetFloatv(pname = GL_CURRENT_COLOR, params = {1, 0, 0, 0.5})',
          'glColor3f(red = 1, green = 0, blue = 0)', 'glColor3f(red = 1, green = 0, blue = 0)'], [103]),
        ('colour by vector and by bytes',
         ['glColor4fv(v = {0, 1, 0, 1})', 'glColor3ub(red = 0, green = 255, blue = 0)'], [102]),
        ('a colour the dump does not show is unknown',
         ['glColor3fv(v = NULL)', 'glColor3f(red = 1, green = 1, blue = 1)'], []),
        ('a colour of a type not followed leaves only the colour unknown',
         ['glColor3i(red = 1, green = 1, blue = 1)', 'glColor3f(red = 1, green = 1, blue = 1)',
          'glDisable(cap = GL_DEPTH_TEST)'], [103]),
        ('a draw from a colour array leaves the colour unknown',
         ['glEnableClientState(array = GL_COLOR_ARRAY)', 'glDrawArrays(mode = GL_TRIANGLES, first = 0, count = 3)',
          'glColor4f(red = 1, green = 1, blue = 1, alpha = 1)',
          'glDisableClientState(array = GL_COLOR_ARRAY)', 'glDrawArrays(mode = GL_TRIANGLES, first = 0, count = 3)',
          'glColor4f(red = 1, green = 1, blue = 1, alpha = 1)'], [106]),
        ('clear colour', ['glClearColor(red = 1, green = 1, blue = 1, alpha = 1)',
                          'glClearColor(red = 1, green = 1, blue = 1, alpha = 1)'], [102]),
        ('clear colour of a new context',
         ['glClearColor(red = 0, green = 0, blue = 0, alpha = 0)'], [101]),
        ('line width', ['glLineWidth(width = 3)', 'glLineWidth(width = 1)', 'glLineWidth(width = 1)'],
         [103]),
        ('depth mask', ['glDepthMask(flag = GL_FALSE)', 'glDepthMask(flag = GL_TRUE)',
                        'glDepthMask(flag = GL_TRUE)'], [103]),
        ('blend function after a capture of the alpha factors',
         ['glGetIntegerv(pname = GL_BLEND_SRC_ALPHA, params = &1)',
          'glGetIntegerv(pname = GL_BLEND_DST_ALPHA, params = &0)',
          'glBlendFunc(sfactor = GL_ONE, dfactor = GL_ZERO)',
          'glBlendFunc(sfactor = GL_SRC_ALPHA, dfactor = GL_ONE_MINUS_SRC_ALPHA)',
          'glBlendFunc(sfactor = GL_SRC_ALPHA, dfactor = GL_ONE_MINUS_SRC_ALPHA)'], [103, 105]),
        ('first blend function without captured alpha factors',
         ['glBlendFunc(sfactor = GL_ONE, dfactor = GL_ZERO)',
          'glBlendFunc(sfactor = GL_ONE, dfactor = GL_ZERO)'], [102]),
        ('both GLSL interfaces share the current program',
         ['glUseProgram(program = 3)', 'glUseProgramObjectARB(programObj = 3)',
          'glUseProgramObjectARB(programObj = 0)'], [102]),
        ('a compile binds its program directly; the guard catches up once',
         ['glGenProgramsARB(n = 1, programs = &4)',
          'glBindProgramARB(target = GL_FRAGMENT_PROGRAM_ARB, program = 4)',
          'glProgramStringARB(target = GL_FRAGMENT_PROGRAM_ARB, format = GL_PROGRAM_FORMAT_ASCII_ARB, '
          'len = 3, string = "!!A")',
          'glBindProgramARB(target = GL_FRAGMENT_PROGRAM_ARB, program = 4)',
          'glBindProgramARB(target = GL_FRAGMENT_PROGRAM_ARB, program = 4)'], [105]),
        ('a deleted program reverts to 0',
         ['glBindProgramARB(target = GL_VERTEX_PROGRAM_ARB, program = 2)',
          'glDeleteProgramsARB(n = 1, programs = &2)',
          'glBindProgramARB(target = GL_VERTEX_PROGRAM_ARB, program = 0)'], [103]),
        ('glPopAttrib makes the state unknown',
         ['glEnable(cap = GL_BLEND)', 'glPopAttrib()', 'glEnable(cap = GL_BLEND)'], []),
        ('fake calls are not the program\'s',
         ['glEnable(cap = GL_BLEND)', 'glEnable(cap = GL_BLEND) // fake'], []),
    ]

    def test_cases(self):
        for what, body, expected in self.CASES:
            with self.subTest(what):
                self.assertEqual(flagged(body), expected)

    def test_nothing_before_the_capture_is_checked(self):
        prologue = PROLOGUE[:2] + ['glDisable(cap = GL_BLEND)', 'glDisable(cap = GL_BLEND)'] + PROLOGUE[2:]
        self.assertEqual(flagged(['glDisable(cap = GL_BLEND)'], prologue), [101])

    def test_context_not_created_in_the_trace_starts_unknown(self):
        prologue = ['glXMakeContextCurrent(dpy = 0x1, draw = 7, read = 7, ctx = 0xd0) = True',
                    PROLOGUE[2]]
        body = ['glDisable(cap = GL_BLEND)', 'glBindTexture(target = GL_TEXTURE_2D, texture = 0)',
                'glIsEnabled(cap = GL_BLEND) = GL_FALSE', 'glDisable(cap = GL_BLEND)']
        self.assertEqual(flagged(body, prologue), [104])


def mark(stage):
    return 'glStringMarkerGREMEDY(len = 0, string = "%s")' % stage


# A run as the program marks it: (call, the stage it belongs to)
RUN = [
    ('glXGetProcAddressARB(procName = "glGenBuffers") = 0x9', 0),
    ('glGetString(name = GL_VERSION) = "4.5"', 0),
    ('glXGetProcAddressARB(procName = "glStringMarkerGREMEDY") = 0x8', 0),
    (mark('state guard and textures'), 1),
    ('glGetFloatv(pname = GL_CURRENT_COLOR, params = {1, 1, 1, 1})', 1),
    ('glGenTextures(n = 1, textures = &1)', 1),
    (mark('clock'), 2),
    ('glBindFramebufferEXT(target = GL_FRAMEBUFFER, framebuffer = 1)', 2),
    (mark('box filter pass 0'), 3),
    ('glGenProgramsARB(n = 1, programs = &1)', 3),
    ('glXDestroyContext(dpy = 0x1, ctx = 0xc0)', 3),
]


class StageTest(unittest.TestCase):
    def test_each_mark_begins_a_stage_named_by_it(self):
        calls = gl_calls.parse_dump(numbered([line for line, _ in RUN]))
        labels, stages = gl_calls.assign_stages(calls)
        self.assertEqual(labels, [gl_calls.BEFORE_STAGES, 'state guard and textures', 'clock', 'box filter pass 0'])
        # a run that stops early leaves the rest of its calls in the stage it stopped in
        self.assertEqual(stages, [stage for _, stage in RUN])

    def test_the_marks_own_calls_are_not_counted(self):
        calls = gl_calls.parse_dump(numbered([line for line, _ in RUN]))
        # the lookup, the query before it and the three marks; the other glGetString stays
        self.assertEqual(sorted(gl_calls.mark_calls(calls)), [1, 2, 3, 6, 8])
        plain = gl_calls.parse_dump(numbered(['glGetString(name = GL_VERSION) = "4.5"', RUN[0][0]]))
        self.assertEqual(gl_calls.mark_calls(plain), set())


class GroupStageTest(unittest.TestCase):
    """Stages from the program's debug groups (kestrava-bench --debug-output)."""

    GROUPED = [
        ('glXMakeContextCurrent(dpy = 0x1, draw = 7, read = 7, ctx = 0xc0) = True',
         "(outside the program's debug groups)"),
        ('glPushDebugGroup(source = GL_DEBUG_SOURCE_APPLICATION, id = 0, length = -1, message = "clock")', 'clock'),
        ('glGetTexImage(target = GL_TEXTURE_2D, level = 0, format = GL_BGRA, type = GL_UNSIGNED_BYTE, pixels = 0x1)',
         'clock'),
        ('glPopDebugGroup()', 'clock'),
        ('glIsEnabled(cap = GL_BLEND) = GL_FALSE', "(outside the program's debug groups)"),
        ('glPushDebugGroup(source = GL_DEBUG_SOURCE_APPLICATION, id = 0, length = -1, message = "box filter")',
         'box filter'),
        ('glPushDebugGroup(source = GL_DEBUG_SOURCE_APPLICATION, id = 0, length = -1, message = "box filter pass 0")',
         'box filter pass 0'),
        ('glEnable(cap = GL_BLEND)', 'box filter pass 0'),
        ('glPopDebugGroup()', 'box filter pass 0'),
        ('glDisable(cap = GL_BLEND)', 'box filter'),
        ('glPopDebugGroup()', 'box filter'),
    ]

    def test_each_call_belongs_to_its_innermost_group(self):
        calls = gl_calls.parse_dump(numbered([line for line, _ in self.GROUPED]))
        self.assertTrue(gl_calls.has_groups(calls))
        labels, stages = gl_calls.group_stages(calls)
        self.assertEqual([labels[i] for i in stages], [stage for _, stage in self.GROUPED])
        self.assertFalse(gl_calls.has_groups(gl_calls.parse_dump(numbered([line for line, _ in RUN]))))

    def test_the_report_names_the_groups(self):
        body = [line for line, _ in self.GROUPED[1:]] + ['glDisable(cap = GL_BLEND)']
        result = ScriptTest.run_script(self, body)
        self.assertEqual(result.returncode, 1, result.stdout)
        self.assertIn('stages: from the debug groups in the trace', result.stdout)
        self.assertRegex(result.stdout, r'\n +\d+ +\d+ +\d+ +1 +0  box filter pass 0\n')
        self.assertRegex(result.stdout, r'REDUNDANT call \d+ in "\(outside the program\'s debug groups\)": '
                                        r'glDisable\(cap = GL_BLEND\)\n')


class ScriptTest(unittest.TestCase):
    """gl_calls.py as the shell script runs it: report and exit status."""

    def run_script(self, body, prologue=PROLOGUE + [mark('state guard and textures')]):
        with tempfile.NamedTemporaryFile('w', suffix='.txt', delete=False) as f:
            f.write('\n'.join(numbered(prologue + body)) + '\n')
        try:
            return subprocess.run(['bash', '-c', '. "$1/scripts/common.sh" && kestrava_tool gl_calls "$2"', 'bash',
                                   ROOT, f.name], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                  universal_newlines=True)
        finally:
            os.unlink(f.name)

    def test_redundant_call_fails_with_its_number(self):
        result = self.run_script(['glEnable(cap = GL_DEPTH_TEST)', 'glLineWidth(width = 3)',
                                  'glEnable(cap = GL_DEPTH_TEST)'])
        self.assertEqual(result.returncode, 1)
        self.assertIn('REDUNDANT call 7 ', result.stdout)
        self.assertIn('OpenGL already had True (set by call 5)', result.stdout)
        self.assertIn('redundant: of those', result.stdout)
        self.assertIn('  state guard and textures\n', result.stdout)
        self.assertIn('checked: 3, redundant: 1', result.stdout)

    def test_changes_only_pass(self):
        result = self.run_script(['glEnable(cap = GL_DEPTH_TEST)', 'glDisable(cap = GL_DEPTH_TEST)',
                                  'glBindTexture(target = GL_TEXTURE_2D, texture = 1)'])
        self.assertEqual(result.returncode, 0, result.stdout)
        self.assertIn('checked: 3, redundant: 0', result.stdout)

    def test_dump_without_marks_is_refused(self):
        result = self.run_script(['glEnable(cap = GL_BLEND)'], PROLOGUE)
        self.assertEqual(result.returncode, 2)
        self.assertIn('no stage marks', result.stderr)

    def test_dump_without_a_capture_is_refused(self):
        result = self.run_script(['glEnable(cap = GL_BLEND)', 'glEnable(cap = GL_BLEND)'], PROLOGUE[:2])
        self.assertEqual(result.returncode, 2)
        self.assertIn('no state capture', result.stderr)


if __name__ == '__main__':
    unittest.main()
