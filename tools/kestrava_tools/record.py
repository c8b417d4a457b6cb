"""A run's record (results.json): its form, checked field by field, its
loading, and the one atomic write of the record and the pages made from it.

A record comes from another machine, an artifact store or a hand: every
field the pages, the JUnit file and the summary read is checked here for its
type, so that a malformed record is named by its first bad field
("files[3].verdict: not one of ...") instead of failing somewhere later.
load() calls check(); the form is the one results.py writes.
"""

import contextlib
import datetime
import json
import os
import tempfile

from .text import shown

RESULTS_NAME = 'results.json'
# the run's page beside it (report.py writes it, the summary links to it)
REPORT_NAME = 'report.html'
FORMAT = 1
VERDICTS = ('consistent', 'inconsistent', 'missing', 'left')
LEFT_REASON = 'left from an earlier run'
# what a file's verdict may be in a record (results.py writes "unknown" where
# the verifier gave none), and a check's
FILE_VERDICTS = VERDICTS + ('unknown',)
CHECK_VERDICTS = ('passed', 'failed')

TEXT = (str,)
TEXT_OR_NONE = (str, type(None))
# what each kind of value is called in a message
KIND_NAMES = {str: 'text', int: 'integer', list: 'list', dict: 'object', bool: 'true or false', type(None): 'null'}


class RecordError(ValueError):
    """A field of the record is not of the record's form."""

    def __init__(self, field, why):
        super().__init__('%s: %s' % (field, why))
        self.field = field


def _lone_surrogate(text):
    """A UTF-16 surrogate alone in a text (JSON's "\\ud800"), which no UTF-8
    file can hold; Python's escapes of undecodable bytes (U+DC80 to U+DCFF)
    are the record writer's own and allowed."""
    return next((c for c in text if '\ud800' <= c <= '\udfff' and not '\udc80' <= c <= '\udcff'), None)


def _text(value, field, kinds):
    if (isinstance(value, bool) and bool not in kinds) or not isinstance(value, kinds):
        raise RecordError(field, 'a %s is not of the record\'s form (%s expected)'
                          % (type(value).__name__, ' or '.join(KIND_NAMES[k] for k in kinds)))
    if isinstance(value, str):
        bad = _lone_surrogate(value)
        if bad is not None:
            raise RecordError(field, 'holds a lone surrogate U+%04X, which is no character' % ord(bad))
    return value


def _field(record, key, kinds, where='', required=True):
    field = where + key
    if key not in record:
        if required:
            raise RecordError(field, 'missing')
        return None
    return _text(record[key], field, kinds)


def _texts(values, field):
    for index, value in enumerate(values):
        _text(value, '%s[%d]' % (field, index), TEXT)


def _text_map(mapping, field):
    for key, value in mapping.items():
        _text(key, '%s key' % field, TEXT)
        _text(value, '%s.%s' % (field, key), TEXT)


def check(record):
    """Raises RecordError naming the first field of RECORD that is not of the
    form of a record of format FORMAT; returns RECORD. Its files are checked
    against the run's file names as the program's own record lays them out,
    where it does (layout_files)."""
    if not isinstance(record, dict):
        raise RecordError('the record', 'not a JSON object')
    form = _field(record, 'format', (int,))
    if form != FORMAT:
        raise RecordError('format', 'version %d, this summary reads version %d' % (form, FORMAT))
    stage_files = layout_files(record)
    available = _field(record, 'available', (bool,), required=False)
    for key in ('machine', 'driver', 'platform', 'device'):
        _field(record, key, TEXT_OR_NONE, required=available is False)
    if available is False:
        _field(record, 'why', TEXT_OR_NONE)
        return record
    for key in ('directory', 'started', 'stdout', 'stderr'):
        _field(record, key, TEXT_OR_NONE)
    _field(record, 'status', (int,))
    _text_map(_field(record, 'gl', (dict,)), 'gl')
    _texts(_field(record, 'workarounds', (list,)), 'workarounds')
    _texts(_field(record, 'options', (list,)), 'options')
    environment = _field(record, 'environment', (dict,), required=False)
    if environment is not None:
        _text_map(environment, 'environment')
    for index, entry in enumerate(_field(record, 'checks', (list,))):
        where = 'checks[%d].' % index
        _text(entry, where[:-1], (dict,))
        _field(entry, 'name', TEXT, where)
        if _field(entry, 'verdict', TEXT, where) not in CHECK_VERDICTS:
            raise RecordError(where + 'verdict', 'not one of %s' % ', '.join(CHECK_VERDICTS))
        _field(entry, 'reason', TEXT_OR_NONE, where)
    verifier = _field(record, 'verifier', (dict,))
    _field(verifier, 'status', (int, type(None)), 'verifier.')
    _field(verifier, 'problem', TEXT_OR_NONE, 'verifier.')
    files = _field(record, 'files', (list,))
    if stage_files is not None and len(files) != len(stage_files):
        raise RecordError('files', '%d entries, a run has %d files' % (len(files), len(stage_files)))
    for index, entry in enumerate(files):
        where = 'files[%d].' % index
        _text(entry, where[:-1], (dict,))
        name = stage_files[index] if stage_files is not None else entry.get('name')
        if _field(entry, 'name', TEXT, where) != name:
            raise RecordError(where + 'name', '%r where the run\'s file %r stands' % (entry['name'], name))
        if _field(entry, 'verdict', TEXT, where) not in FILE_VERDICTS:
            raise RecordError(where + 'verdict', 'not one of %s' % ', '.join(FILE_VERDICTS))
        for key in ('reason', 'expected'):
            _field(entry, key, TEXT_OR_NONE, where)
        when = _field(entry, 'modified', TEXT_OR_NONE, where)
        if when is not None:
            try:
                datetime.datetime.fromisoformat(when)
            except ValueError:
                raise RecordError(where + 'modified', 'not a date and time (%r)' % when[:40]) from None
    return record


def write_atomically(path, text):
    """Replaces path by a complete file or leaves what was there; the file's
    mode is the umask's, as for any file the user makes."""
    with writing_atomically(path) as f:
        f.write(text)


@contextlib.contextmanager
def writing_atomically(path):
    """A text file to write PATH with, a part at a time: PATH is replaced by
    the complete file when the block ends, or left as it was when it raises."""
    directory = os.path.dirname(path) or '.'
    fd, temporary = tempfile.mkstemp(prefix='.kestrava-results.', suffix='.tmp', dir=directory)
    try:
        with os.fdopen(fd, 'w', encoding='utf-8', errors='surrogateescape') as f:
            yield f
            f.flush()
            os.fsync(f.fileno())
        mask = os.umask(0)
        os.umask(mask)
        os.chmod(temporary, 0o666 & ~mask)
        os.replace(temporary, path)
    except BaseException:
        os.unlink(temporary)
        raise


class ResultsError(Exception):
    """A directory without a usable record."""


def load(directory):
    """The record of a run directory; raises ResultsError, naming the file and
    its first bad field, when it has none usable."""
    path = os.path.join(directory, RESULTS_NAME)
    try:
        with open(path, 'rb') as f:
            record = json.loads(f.read().decode('utf-8'))
    except OSError as error:
        raise ResultsError('%s: %s' % (shown(path), error.strerror or error)) from None
    except ValueError as error:
        raise ResultsError('%s: not a results record (%s)' % (shown(path), error)) from None
    except RecursionError:
        raise ResultsError('%s: not a results record (nested too deeply)' % shown(path)) from None
    try:
        return check(record)
    except RecordError as error:
        raise ResultsError('%s: not a results record of this version: %s' % (shown(path), error)) from None


def program_part(record, key, kind=dict):
    """A section of the program's own record within a run's (its "rounds",
    "debug_output", "layout", ...) when it is of KIND, else None."""
    program = record.get('program') if isinstance(record, dict) else None
    part = program.get(key) if isinstance(program, dict) else None
    return part if isinstance(part, kind) else None


def layout_files(record):
    """The run's file names in order as the program's own record gives them
    (its "layout"), or None where the record holds no such list."""
    layout = program_part(record, 'layout')
    files = layout.get('files') if layout is not None else None
    if isinstance(files, list) and all(isinstance(name, str) for name in files):
        return files
    return None


def file_names(record):
    """The names of a record's files, in the run's order."""
    return [f['name'] for f in record.get('files') or [] if isinstance(f, dict) and 'name' in f]


def dump(record):
    """The text of a record as results.json holds it."""
    return json.dumps(record, indent=2, ensure_ascii=False) + '\n'
