"""The form of a run's record (results.json), checked field by field.

A record comes from another machine, an artifact store or a hand: every
field the pages, the JUnit file and the summary read is checked here for its
type, so that a malformed record is named by its first bad field
("files[3].verdict: not one of ...") instead of failing somewhere later.
results.load calls check(); the form is the one results.py writes.
"""

import datetime

# The names and the verdicts are results.py's; they are passed in so that
# this module needs nothing of it.
TEXT = (str,)
TEXT_OR_NONE = (str, type(None))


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
                          % (type(value).__name__, ' or '.join('null' if k is type(None) else
                                                               {str: 'text', int: 'integer', list: 'list',
                                                                dict: 'object', bool: 'true or false'}[k]
                                                               for k in kinds)))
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


def check(record, version, stage_files, verdicts, check_verdicts):
    """Raises RecordError naming the first field of RECORD that is not of the
    form of a record of format VERSION; returns RECORD. STAGE_FILES, the
    run's file names in order, or None where the record gives no layout."""
    if not isinstance(record, dict):
        raise RecordError('the record', 'not a JSON object')
    form = _field(record, 'format', (int,))
    if form != version:
        raise RecordError('format', 'version %d, this summary reads version %d' % (form, version))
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
        if _field(entry, 'verdict', TEXT, where) not in check_verdicts:
            raise RecordError(where + 'verdict', 'not one of %s' % ', '.join(check_verdicts))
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
        if _field(entry, 'verdict', TEXT, where) not in verdicts:
            raise RecordError(where + 'verdict', 'not one of %s' % ', '.join(verdicts))
        for key in ('reason', 'expected'):
            _field(entry, key, TEXT_OR_NONE, where)
        when = _field(entry, 'modified', TEXT_OR_NONE, where)
        if when is not None:
            try:
                datetime.datetime.fromisoformat(when)
            except ValueError:
                raise RecordError(where + 'modified', 'not a date and time (%r)' % when[:40]) from None
    return record
