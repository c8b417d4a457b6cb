"""OpenGL call accounting of one benchmark run, from an `apitrace dump -v`.

    gl_calls.py DUMP      (python3 -m kestrava_tools.gl_calls from tools/)

Prints the run's calls by stage (the program's marks in the trace) and by function, then checks every state
change that the state guard is responsible for, and exits 1 when one of them
sets OpenGL to the value it already had (2 when the dump holds no run).
scripts/gl_calls.sh explains the rule; the pieces are:

- The tracked state, per context: the OpenGL value of every state the guard
  caches (its capabilities, the texture bindings of the four targets on each
  unit, the assembly program bindings, the current GLSL program, colour,
  clear colour, line width, depth mask, blend function), starting from the
  initial values of a new context when the context was created in the trace,
  unknown otherwise. Every change in the trace updates it, whoever made it;
  query results (the capture's glIsEnabled and glGet*) replace it with what
  OpenGL answered. glPopAttrib and display lists make everything unknown.
- The checked calls: the changes of that state made after the capture began
  (the first glGetFloatv of GL_CURRENT_COLOR), except the ones listed as
  exempt below. A checked call is redundant when the previous value is known
  and equal.
- Exempt: the bind by which compiling an assembly program loads its text
  (glBindProgramARB followed by glProgramStringARB; it does not go through
  the guard), and the next glBindProgramARB on that target (the guard's
  record may not have seen that bind); glBlendFunc while the capture had not
  read the alpha factors (the record holds -1 there and never skips the first
  call); enables and bindings the guard passes through uncached (caps such
  as GL_LINE_SMOOTH, texture targets other than the four) are not checked at
  all.
"""

import argparse
import collections
import re
import struct
import sys

# ---- the dump ------------------------------------------------------------------

Call = collections.namedtuple('Call', 'no name args ret fake text')

_CALL_RE = re.compile(r'^(\d+) (\w+)\((.*)\)(?: = (.*?))?( // fake)?\s*$')


def split_top(text, sep=','):
    """Splits at separators outside braces, brackets, parentheses and strings."""
    parts, depth, quoted, escaped, start = [], 0, False, False, 0
    for i, ch in enumerate(text):
        if quoted:
            if escaped:
                escaped = False
            elif ch == '\\':
                escaped = True
            elif ch == '"':
                quoted = False
        elif ch == '"':
            quoted = True
        elif ch in '{[(':
            depth += 1
        elif ch in '}])':
            depth -= 1
        elif ch == sep and depth == 0:
            parts.append(text[start:i].strip())
            start = i + 1
    tail = text[start:].strip()
    if tail or parts:
        parts.append(tail)
    return parts


def parse_call(line):
    """One dump line as a Call, or None for comments and continuation lines."""
    m = _CALL_RE.match(line.rstrip('\n'))
    if not m:
        return None
    no, name, arg_text, ret, fake = m.groups()
    args = collections.OrderedDict()
    for i, part in enumerate(split_top(arg_text)):
        key, eq, value = part.partition(' = ')
        if eq:
            args[key.strip()] = value.strip()
        else:
            args['#%d' % i] = part
    return Call(int(no), name, args, ret, bool(fake), line.strip())


def parse_dump(lines):
    return [c for c in (parse_call(line) for line in lines) if c]


def is_glx(call):
    return call.name.startswith('glX')


def arg(call, index):
    """The value text of the argument at the given position."""
    values = list(call.args.values())
    return values[index] if index < len(values) else None


# ---- values --------------------------------------------------------------------

# The enumerants this check needs, by the names apitrace prints (aliases
# included) and by value, so that a number printed in place of a name works.
ENUMS = {
    'GL_ZERO': 0, 'GL_ONE': 1, 'GL_FALSE': 0, 'GL_TRUE': 1, 'GL_NONE': 0,
    'GL_SRC_COLOR': 0x300, 'GL_ONE_MINUS_SRC_COLOR': 0x301, 'GL_SRC_ALPHA': 0x302,
    'GL_ONE_MINUS_SRC_ALPHA': 0x303, 'GL_DST_ALPHA': 0x304, 'GL_ONE_MINUS_DST_ALPHA': 0x305,
    'GL_DST_COLOR': 0x306, 'GL_ONE_MINUS_DST_COLOR': 0x307, 'GL_SRC_ALPHA_SATURATE': 0x308,
    'GL_CONSTANT_COLOR': 0x8001, 'GL_ONE_MINUS_CONSTANT_COLOR': 0x8002,
    'GL_CONSTANT_ALPHA': 0x8003, 'GL_ONE_MINUS_CONSTANT_ALPHA': 0x8004,
    'GL_BLEND': 0x0BE2, 'GL_DEPTH_TEST': 0x0B71, 'GL_ALPHA_TEST': 0x0BC0,
    'GL_CULL_FACE': 0x0B44, 'GL_FOG': 0x0B60, 'GL_LIGHTING': 0x0B50,
    'GL_TEXTURE_1D': 0x0DE0, 'GL_TEXTURE_2D': 0x0DE1, 'GL_TEXTURE_3D': 0x806F,
    'GL_TEXTURE_3D_EXT': 0x806F, 'GL_TEXTURE_CUBE_MAP': 0x8513,
    'GL_TEXTURE_CUBE_MAP_ARB': 0x8513, 'GL_TEXTURE_CUBE_MAP_EXT': 0x8513,
    'GL_TEXTURE_GEN_S': 0x0C60, 'GL_TEXTURE_GEN_T': 0x0C61,
    'GL_TEXTURE_GEN_R': 0x0C62, 'GL_TEXTURE_GEN_Q': 0x0C63,
    'GL_POLYGON_OFFSET_FILL': 0x8037, 'GL_POLYGON_OFFSET_LINE': 0x2A02,
    'GL_POLYGON_OFFSET_POINT': 0x2A01,
    'GL_VERTEX_PROGRAM_ARB': 0x8620, 'GL_VERTEX_PROGRAM_NV': 0x8620,
    'GL_FRAGMENT_PROGRAM_ARB': 0x8804,
    'GL_TEXTURE_BINDING_1D': 0x8068, 'GL_TEXTURE_BINDING_2D': 0x8069,
    'GL_TEXTURE_BINDING_3D': 0x806A, 'GL_TEXTURE_BINDING_CUBE_MAP': 0x8514,
    'GL_TEXTURE_BINDING_CUBE_MAP_ARB': 0x8514,
    'GL_CURRENT_COLOR': 0x0B00, 'GL_COLOR_CLEAR_VALUE': 0x0C22, 'GL_LINE_WIDTH': 0x0B21,
    'GL_DEPTH_WRITEMASK': 0x0B72, 'GL_BLEND_SRC': 0x0BE1, 'GL_BLEND_DST': 0x0BE0,
    'GL_BLEND_SRC_RGB': 0x80C9, 'GL_BLEND_DST_RGB': 0x80C8,
    'GL_BLEND_SRC_ALPHA': 0x80CB, 'GL_BLEND_DST_ALPHA': 0x80CA,
    'GL_CURRENT_PROGRAM': 0x8B8D, 'GL_ACTIVE_TEXTURE': 0x84E0,
    'GL_ACTIVE_TEXTURE_ARB': 0x84E0, 'GL_PROGRAM_BINDING_ARB': 0x8677,
    'GL_PROGRAM_OBJECT_ARB': 0x8B40, 'GL_COLOR_ARRAY': 0x8076,
    'GL_TEXTURE0': 0x84C0, 'GL_FRAMEBUFFER': 0x8D40, 'GL_FRAMEBUFFER_EXT': 0x8D40,
    'GL_MAX_DRAW_BUFFERS': 0x8824, 'GL_MAX_DRAW_BUFFERS_ARB': 0x8824,
}
for _i in range(32):
    ENUMS['GL_LIGHT%d' % _i] = 0x4000 + _i
    ENUMS['GL_CLIP_PLANE%d' % _i] = 0x3000 + _i
    ENUMS['GL_CLIP_DISTANCE%d' % _i] = 0x3000 + _i
    ENUMS['GL_TEXTURE%d' % _i] = 0x84C0 + _i
    ENUMS['GL_TEXTURE%d_ARB' % _i] = 0x84C0 + _i
E = ENUMS


def enum(text):
    """An enumerant or integer as a number; None for anything else."""
    if text is None:
        return None
    text = text.strip().lstrip('&')
    if text in ENUMS:
        return ENUMS[text]
    try:
        return int(text, 0)
    except ValueError:
        return None


def flt(text):
    """A float as its 32-bit value (the dump prints floats and doubles alike)."""
    try:
        return struct.unpack('f', struct.pack('f', float(text.strip().lstrip('&'))))[0]
    except (ValueError, OverflowError, AttributeError):
        return None


def items(text):
    """The values of an array argument ("{a, b}" or "&a"), as texts."""
    if text is None:
        return []
    text = text.strip()
    if text.startswith('{') and text.endswith('}'):
        return split_top(text[1:-1])
    return [text.lstrip('&')]


# Capabilities whose enable and disable the guard caches. Those of texture
# targets and texture coordinate generation are per texture unit.
UNIT_CAPS = {E['GL_TEXTURE_1D'], E['GL_TEXTURE_2D'], E['GL_TEXTURE_3D'], E['GL_TEXTURE_CUBE_MAP'],
             E['GL_TEXTURE_GEN_S'], E['GL_TEXTURE_GEN_T'], E['GL_TEXTURE_GEN_R'],
             E['GL_TEXTURE_GEN_Q']}
CAPS = UNIT_CAPS | {E['GL_BLEND'], E['GL_DEPTH_TEST'], E['GL_ALPHA_TEST'], E['GL_CULL_FACE'],
                    E['GL_FOG'], E['GL_LIGHTING'], E['GL_POLYGON_OFFSET_FILL'],
                    E['GL_POLYGON_OFFSET_LINE'], E['GL_POLYGON_OFFSET_POINT'],
                    E['GL_VERTEX_PROGRAM_ARB'], E['GL_FRAGMENT_PROGRAM_ARB']} \
    | set(range(0x4000, 0x4020)) | set(range(0x3000, 0x3020))
TEXTURE_TARGETS = {E['GL_TEXTURE_1D'], E['GL_TEXTURE_2D'], E['GL_TEXTURE_3D'],
                   E['GL_TEXTURE_CUBE_MAP']}
TEXTURE_BINDINGS = {E['GL_TEXTURE_BINDING_1D']: E['GL_TEXTURE_1D'],
                    E['GL_TEXTURE_BINDING_2D']: E['GL_TEXTURE_2D'],
                    E['GL_TEXTURE_BINDING_3D']: E['GL_TEXTURE_3D'],
                    E['GL_TEXTURE_BINDING_CUBE_MAP']: E['GL_TEXTURE_CUBE_MAP']}
PROGRAM_TARGETS = {E['GL_VERTEX_PROGRAM_ARB'], E['GL_FRAGMENT_PROGRAM_ARB']}
BLEND_QUERIES = {E['GL_BLEND_SRC']: 0, E['GL_BLEND_SRC_RGB']: 0, E['GL_BLEND_DST']: 1,
                 E['GL_BLEND_DST_RGB']: 1, E['GL_BLEND_SRC_ALPHA']: 2, E['GL_BLEND_DST_ALPHA']: 3}


def initial_value(key):
    """OpenGL's value of a state in a new context."""
    kind = key[0]
    if kind == 'cap':
        return False  # every cap the guard caches starts disabled
    if kind in ('texture', 'arbprogram', 'program'):
        return 0
    return {'color': (1.0, 1.0, 1.0, 1.0), 'clearcolor': (0.0, 0.0, 0.0, 0.0),
            'linewidth': 1.0, 'depthmask': True,
            'blendfunc': (1, 0, 1, 0)}[kind]


# ---- the tracked state -----------------------------------------------------------

class Context:
    """OpenGL's state as far as the trace tells: values with their origin."""

    def __init__(self, fresh):
        self.fresh = fresh     # created in the trace: unset values are initial values
        self.values = {}       # key -> (value, origin)
        self.unit = 0 if fresh else None
        self.color_array = False if fresh else None

    def get(self, key):
        if key in self.values:
            return self.values[key]
        if self.fresh:
            return initial_value(key), 'the initial value of a new context'
        return None, None

    def set(self, key, value, origin):
        self.values[key] = (value, origin)

    def forget(self, key):
        """One state unknown from now on, also in a fresh context (the others stay known)."""
        self.values[key] = (None, None)

    def forget_all(self):
        self.fresh = False
        self.values.clear()
        self.unit = None
        self.color_array = None

    def unit_key(self, kind, what):
        """The key of a per-unit state on the active unit; None when the unit is unknown."""
        return None if self.unit is None else (kind, what, self.unit)

    def forget_units(self, kind, what):
        """A per-unit change on an unknown unit: that state is unknown on every unit."""
        for key in [k for k in self.values if k[:2] == (kind, what)]:
            del self.values[key]
        self.fresh = False


Finding = collections.namedtuple('Finding', 'call stage previous origin')


class Checker:
    """Follows the calls in order, tracks the state and checks the guarded changes."""

    def __init__(self):
        self.contexts = {None: Context(fresh=False)}
        self.created = set()
        self.ctx = self.contexts[None]
        self.checking = False          # from the start of the capture on
        self.alpha_captured = False    # the capture read the alpha blend factors
        self.blend_set = False         # a glBlendFunc was made since
        self.stale_programs = set()    # targets bound by a compile, unseen by the guard
        self.findings = []
        self.checked = collections.Counter()  # stage -> guarded changes checked
        self.exempt = collections.Counter()   # reason -> calls

    # -- dispatch

    def run(self, calls, stages):
        for index, call in enumerate(calls):
            if call.fake:
                continue
            if not self.checking and call.name == 'glGetFloatv' and \
                    enum(arg(call, 0)) == E['GL_CURRENT_COLOR']:
                self.checking = True
            handler = getattr(self, '_' + call.name, None)
            if handler:
                handler(call, stages[index], calls, index)
            elif call.name.startswith('glColor'):
                self._color(call, stages[index])
            elif call.name in ('glPopAttrib', 'glCallList', 'glCallLists'):
                self.ctx.forget_all()
        return self.findings

    def change(self, call, stage, key, value, exempt=None):
        """A state change: checked unless exempt or before the capture, then recorded."""
        previous, origin = self.ctx.get(key)
        if exempt:
            self.exempt[exempt] += 1
        elif self.checking:
            self.checked[stage] += 1
            if previous is not None and previous == value:
                self.findings.append(Finding(call, stage, previous, origin))
        self.ctx.set(key, value, 'set by call %d' % call.no)

    def learn(self, call, key, value):
        if value is not None:
            self.ctx.set(key, value, 'queried by call %d' % call.no)

    # -- contexts

    def _created(self, call):
        if call.ret:
            self.created.add(call.ret)
    _glXCreateContext = _glXCreateNewContext = _glXCreateContextAttribsARB = \
        lambda self, call, *rest: self._created(call)

    def _make_current(self, call, *rest):
        handle = call.args.get('ctx')
        if handle in (None, 'NULL', '0x0', '0'):
            return
        if handle not in self.contexts:
            self.contexts[handle] = Context(fresh=handle in self.created)
        self.ctx = self.contexts[handle]
    _glXMakeCurrent = _glXMakeContextCurrent = _make_current

    # -- capabilities

    def _cap_key(self, cap):
        if cap in UNIT_CAPS:
            return self.ctx.unit_key('cap', cap)
        return ('cap', cap)

    def _enable(self, call, stage, value):
        cap = enum(arg(call, 0))
        if cap not in CAPS:
            self.exempt['enable or disable of a capability the guard does not cache'] += 1
            return
        key = self._cap_key(cap)
        if key is None:
            self.ctx.forget_units('cap', cap)
            return
        self.change(call, stage, key, value)

    def _glEnable(self, call, stage, *rest):
        self._enable(call, stage, True)

    def _glDisable(self, call, stage, *rest):
        self._enable(call, stage, False)

    def _glIsEnabled(self, call, *rest):
        cap = enum(arg(call, 0))
        if cap in CAPS and self._cap_key(cap):
            self.learn(call, self._cap_key(cap), enum(call.ret) == 1)

    def _glEnableClientState(self, call, *rest):
        if enum(arg(call, 0)) == E['GL_COLOR_ARRAY']:
            self.ctx.color_array = True

    def _glDisableClientState(self, call, *rest):
        if enum(arg(call, 0)) == E['GL_COLOR_ARRAY']:
            self.ctx.color_array = False

    def _draw(self, call, *rest):
        if self.ctx.color_array is not False:  # the colour array leaves the current colour undefined
            self.ctx.forget(('color',))
    _glDrawArrays = _glDrawElements = _glDrawRangeElements = _glArrayElement = _draw

    # -- texture units and bindings

    def _glActiveTexture(self, call, *rest):
        unit = enum(arg(call, 0))
        self.ctx.unit = unit - E['GL_TEXTURE0'] if unit is not None else None
    _glActiveTextureARB = _glActiveTexture

    def _glBindTexture(self, call, stage, *rest):
        target = enum(arg(call, 0))
        if target not in TEXTURE_TARGETS:
            self.exempt['glBindTexture of a target the guard does not cache'] += 1
            return
        key = self.ctx.unit_key('texture', target)
        if key is None:
            self.ctx.forget_units('texture', target)
            return
        self.change(call, stage, key, enum(arg(call, 1)))

    def _glDeleteTextures(self, call, *rest):
        names = {enum(v) for v in items(arg(call, 1))}
        for key, (value, _) in list(self.ctx.values.items()):
            if key[0] == 'texture' and value in names:
                self.ctx.set(key, 0, 'reverted to 0 by the deletion in call %d' % call.no)
    _glDeleteTexturesEXT = _glDeleteTextures

    # -- assembly programs and GLSL programs

    def _glBindProgramARB(self, call, stage, calls, index):
        target = enum(arg(call, 0))
        if target not in PROGRAM_TARGETS:
            return
        exempt = None
        if self._loads_text_next(calls, index, target):
            exempt = 'glBindProgramARB of a compile (not through the guard)'
            self.stale_programs.add(target)
        elif target in self.stale_programs:
            exempt = 'first guard binding after a compile bound the target directly'
            self.stale_programs.discard(target)
        self.change(call, stage, ('arbprogram', target), enum(arg(call, 1)), exempt)
    _glBindProgramNV = _glBindProgramARB

    @staticmethod
    def _loads_text_next(calls, index, target):
        for later in calls[index + 1:]:
            if is_glx(later) or later.fake:
                continue
            return later.name == 'glProgramStringARB' and enum(arg(later, 0)) == target
        return False

    def _glDeleteProgramsARB(self, call, *rest):
        names = {enum(v) for v in items(arg(call, 1))}
        for target in PROGRAM_TARGETS:
            value, _ = self.ctx.get(('arbprogram', target))
            if value in names:
                self.ctx.set(('arbprogram', target), 0,
                             'reverted to 0 by the deletion in call %d' % call.no)

    def _glGetProgramivARB(self, call, *rest):
        target = enum(arg(call, 0))
        if target in PROGRAM_TARGETS and enum(arg(call, 1)) == E['GL_PROGRAM_BINDING_ARB']:
            values = items(arg(call, 2))
            self.learn(call, ('arbprogram', target), enum(values[0]) if values else None)

    def _glUseProgram(self, call, stage, *rest):
        self.change(call, stage, ('program',), enum(arg(call, 0)))
    _glUseProgramObjectARB = _glUseProgram

    def _glGetHandleARB(self, call, *rest):
        if enum(arg(call, 0)) == E['GL_PROGRAM_OBJECT_ARB']:
            self.learn(call, ('program',), enum(call.ret))

    # -- values

    def _color(self, call, stage):
        m = re.match(r'glColor([34])(f|d|ub)(v?)$', call.name)
        if not m:
            if re.match(r'glColor[34]', call.name):  # other types: value not followed
                self.ctx.forget(('color',))
            return
        count, kind, vector = int(m.group(1)), m.group(2), m.group(3)
        texts = items(arg(call, 0)) if vector else list(call.args.values())
        if kind == 'ub':
            values = [flt(str(enum(t) / 255.0)) if enum(t) is not None else None for t in texts]
        else:
            values = [flt(t) for t in texts]
        values = tuple(values[:count]) + ((1.0,) if count == 3 else ())
        if len(values) != 4 or None in values:
            self.ctx.forget(('color',))
            return
        self.change(call, stage, ('color',), values)

    def _glClearColor(self, call, stage, *rest):
        self.change(call, stage, ('clearcolor',), tuple(flt(v) for v in call.args.values()))

    def _glLineWidth(self, call, stage, *rest):
        self.change(call, stage, ('linewidth',), flt(arg(call, 0)))

    def _glDepthMask(self, call, stage, *rest):
        self.change(call, stage, ('depthmask',), enum(arg(call, 0)) == 1)

    def _glBlendFunc(self, call, stage, *rest):
        src, dst = enum(arg(call, 0)), enum(arg(call, 1))
        exempt = None
        if not self.alpha_captured and not self.blend_set:
            exempt = 'first glBlendFunc while the record does not know the alpha factors'
        self.blend_set = True
        self.change(call, stage, ('blendfunc',), (src, dst, src, dst), exempt)

    def _glBlendFuncSeparate(self, call, *rest):
        self.ctx.set(('blendfunc',), tuple(enum(v) for v in call.args.values()),
                     'set by call %d' % call.no)

    def _glGet(self, call, *rest):
        pname, values = enum(arg(call, 0)), items(arg(call, 1))
        floats = call.name in ('glGetFloatv', 'glGetDoublev')
        if not values:
            return
        if pname in CAPS and self._cap_key(pname):
            self.learn(call, self._cap_key(pname), enum(values[0]) == 1 if enum(values[0]) in (0, 1)
                       else flt(values[0]) != 0)
        elif pname in TEXTURE_BINDINGS and self.ctx.unit is not None:
            self.learn(call, self.ctx.unit_key('texture', TEXTURE_BINDINGS[pname]), enum(values[0]))
        elif pname == E['GL_ACTIVE_TEXTURE'] and enum(values[0]) is not None:
            self.ctx.unit = enum(values[0]) - E['GL_TEXTURE0']
        elif pname == E['GL_CURRENT_PROGRAM']:
            self.learn(call, ('program',), enum(values[0]))
        elif pname == E['GL_DEPTH_WRITEMASK']:
            self.learn(call, ('depthmask',), enum(values[0]) == 1)
        elif pname in BLEND_QUERIES:
            self._learn_blend(call, BLEND_QUERIES[pname], enum(values[0]))
        elif floats and pname in (E['GL_CURRENT_COLOR'], E['GL_COLOR_CLEAR_VALUE']) and len(values) == 4:
            key = ('color',) if pname == E['GL_CURRENT_COLOR'] else ('clearcolor',)
            self.learn(call, key, tuple(flt(v) for v in values))
        elif floats and pname == E['GL_LINE_WIDTH']:
            self.learn(call, ('linewidth',), flt(values[0]))
    _glGetBooleanv = _glGetIntegerv = _glGetFloatv = _glGetDoublev = _glGet

    def _learn_blend(self, call, position, value):
        if position >= 2:
            self.alpha_captured = True
        known, _ = self.ctx.get(('blendfunc',))
        factors = list(known) if known else [None] * 4
        factors[position] = value
        self.ctx.set(('blendfunc',), tuple(factors), 'queried by call %d' % call.no)


# ---- stages ----------------------------------------------------------------------

# The program marks the beginning of each stage in the trace (it does when
# KESTRAVA_TRACE_MARKS is set, as gl_calls.sh sets it): a call of
# glStringMarkerGREMEDY with the stage's name. The calls before the first
# mark are the window's and the context's.
MARKER = 'glStringMarkerGREMEDY'
BEFORE_STAGES = '(window and context, before the first stage)'


def unquoted(text):
    """A string argument as the dump prints it ("...") without its quotes."""
    text = text or ''
    return text[1:-1] if len(text) >= 2 and text[0] == text[-1] == '"' else text


def mark_of(call):
    """The stage name a marker call carries, or None for any other call."""
    return unquoted(arg(call, 1)) if call.name == MARKER else None


def _is_marker_lookup(call):
    return call.name in ('glXGetProcAddressARB', 'glXGetProcAddress', 'eglGetProcAddress') and \
        arg(call, 0) == '"%s"' % MARKER


def mark_calls(calls):
    """The indices of the marks' own calls, left out of the counts so that they are
    those of a run without marks: the marks, the marker's lookup, and the query
    by which the lookup makes sure a context is current (glGetString of
    GL_VERSION right before it)."""
    own = set()
    for i, call in enumerate(calls):
        if call.name == MARKER:
            own.add(i)
        elif _is_marker_lookup(call):
            own.add(i)
            if i > 0 and calls[i - 1].name == 'glGetString' and arg(calls[i - 1], 0) == 'GL_VERSION':
                own.add(i - 1)
    return own


def assign_stages(calls):
    """(labels, stage index of every call): each mark begins a stage named by it;
    a run that stops early leaves its remaining calls in the stage it stopped in."""
    labels, result = [BEFORE_STAGES], []
    for call in calls:
        name = mark_of(call)
        if name is not None:
            labels.append(name)
        result.append(len(labels) - 1)
    return labels, result


OUTSIDE_GROUPS = "(outside the program's debug groups)"
PUSH_GROUP = ('glPushDebugGroup', 'glPushDebugGroupKHR')
POP_GROUP = ('glPopDebugGroup', 'glPopDebugGroupKHR')


def has_groups(calls):
    """Whether the run named its stages by debug groups (kestrava-bench --debug-output)."""
    return any(c.name in PUSH_GROUP for c in calls)


def group_stages(calls):
    """The stage labels and the stage index of every call, from the debug groups.

    A call's stage is the innermost group open at it: the push itself opens
    its group, a pop still belongs to the group it closes. Calls outside every
    group (the window and context, the checks between the stages) are one
    stage of their own. Labels are in the order they first appear.
    """
    labels, index_of, result, stack = [], {}, [], []

    def index(label):
        if label not in index_of:
            index_of[label] = len(labels)
            labels.append(label)
        return index_of[label]

    for call in calls:
        if call.name in PUSH_GROUP:
            stack.append(unquoted(arg(call, 3)))
        result.append(index(stack[-1] if stack else OUTSIDE_GROUPS))
        if call.name in POP_GROUP and stack:
            stack.pop()
    return labels, result


# ---- report ----------------------------------------------------------------------

def describe(value):
    if isinstance(value, tuple):
        return '(' + ', '.join(describe(v) for v in value) + ')'
    if isinstance(value, float):
        return '%g' % value
    return str(value)


def report(calls, labels, stages, checker, findings, out):
    own = mark_calls(calls)
    gl_calls = [(c, s) for i, (c, s) in enumerate(zip(calls, stages)) if not c.fake and i not in own]
    per_stage = collections.defaultdict(collections.Counter)
    for call, stage in gl_calls:
        per_stage[stage][call.name] += 1
    total_gl = sum(1 for c, _ in gl_calls if not is_glx(c))
    out.write('OpenGL calls of the run: %d (plus %d GLX calls)\n\n' % (
        total_gl, len(gl_calls) - total_gl))

    out.write('by stage (guarded: state changes checked; redundant: of those):\n')
    out.write('  %9s %6s %6s %7s %9s  %s\n' % ('from call', 'gl', 'glX', 'guarded', 'redundant', 'stage'))
    redundant = collections.Counter(f.stage for f in findings)
    first = {}
    for call, stage in gl_calls:
        first.setdefault(stage, call.no)
    for index, label in enumerate(labels):
        counter = per_stage.get(index)
        if not counter:
            continue
        glx = sum(n for name, n in counter.items() if name.startswith('glX'))
        out.write('  %9d %6d %6d %7d %9d  %s\n' % (first[index], sum(counter.values()) - glx, glx,
                                                   checker.checked[index], redundant[index], label))
        top = [(n, name) for name, n in counter.items() if not name.startswith('glX')]
        top.sort(key=lambda t: (-t[0], t[1]))
        if top:
            more = len(top) - 6
            out.write('  %11s%s%s\n' % ('', ', '.join('%s %d' % (name, n) for n, name in top[:6]),
                                        ', %d more functions' % more if more > 0 else ''))

    out.write('\nby function:\n')
    overall = sorted(collections.Counter(c.name for c, _ in gl_calls).items(),
                     key=lambda t: (-t[1], t[0]))
    rows = (len(overall) + 2) // 3
    for row in range(rows):
        cells = ['%6d %-28s' % (n, name) for n, name in
                 ((t[1], t[0]) for t in overall[row::rows])]
        out.write(' ' + ''.join(cells).rstrip() + '\n')

    out.write('\nnot checked:\n')
    for reason, n in sorted(checker.exempt.items()):
        out.write('  %6d  %s\n' % (n, reason))

    out.write('\nguarded state changes checked: %d, redundant: %d\n' % (
        sum(checker.checked.values()), len(findings)))
    for f in findings:
        out.write('REDUNDANT call %d in "%s": %s\n    OpenGL already had %s (%s)\n' % (
            f.call.no, labels[f.stage], f.call.text.split(' ', 1)[1], describe(f.previous), f.origin))


def main(argv):
    parser = argparse.ArgumentParser(prog='gl_calls.py', description='OpenGL call accounting of one benchmark run.')
    parser.add_argument('dump', metavar='DUMP', help='the output of apitrace dump -v of the run\'s trace')
    args = parser.parse_args(argv[1:])
    with open(args.dump, encoding='utf-8', errors='replace') as f:
        calls = parse_dump(f)
    if not any(c.name == 'glGetFloatv' and enum(arg(c, 0)) == E['GL_CURRENT_COLOR'] for c in calls):
        sys.stderr.write('gl_calls: the dump shows no state capture (no glGetFloatv of '
                         'GL_CURRENT_COLOR); nothing to check\n')
        return 2
    if has_groups(calls):
        # the program's own debug groups (--debug-output) name the stages
        labels, stages = group_stages(calls)
        sys.stdout.write('stages: from the debug groups in the trace\n')
    elif not any(mark_of(c) is not None for c in calls):
        sys.stderr.write('gl_calls: the dump shows no stage marks (%s); run the program with '
                         'KESTRAVA_TRACE_MARKS=1 under apitrace, as gl_calls.sh does\n' % MARKER)
        return 2
    else:
        labels, stages = assign_stages(calls)
    checker = Checker()
    findings = checker.run(calls, stages)
    report(calls, labels, stages, checker, findings, sys.stdout)
    return 1 if findings else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
