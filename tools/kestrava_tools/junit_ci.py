"""What CI engines (GitLab, Jenkins) need of a JUnit file, beyond the cells:
a time on every testcase and testsuite, the driver and platform as
properties, names unique within the file, and a file of at most a few
megabytes however long the logs (GitLab refuses larger reports whole).

scripts/summary.py builds each testsuite and hands it here (StreamedDocument),
which writes the document once every suite is in.
"""

import array
import datetime
import pickle
import re
import xml.etree.ElementTree as ET

from .record import program_part

# GitLab's default limit on a JUnit report is far above this; a few megabytes
# still load in its test report view and in Jenkins.
MAX_BYTES = 4 * 1024 * 1024
CUT_NOTE = '\n[... %d of %d characters cut here to keep the JUnit file under %d bytes;' \
    ' the whole log is in the run\'s results.json]\n'


def _time(text):
    """A record's time (ISO 8601 with its offset, or run.sh's "%Y-%m-%d %H:%M:%S %Z"), or None."""
    if not text:
        return None
    try:
        return datetime.datetime.fromisoformat(text)
    except ValueError:
        pass
    try:  # run.sh's start: local time, its zone's name after it
        return datetime.datetime.strptime(text.rsplit(' ', 1)[0], '%Y-%m-%d %H:%M:%S').astimezone()
    except ValueError:
        return None


def _program_times(record):
    """{file: seconds} from the program's own record (its clock since the
    program started: "written": {"seconds": ...}), each file from the one
    written before it (the first from the start); None without one."""
    files = program_part(record, 'files', list)
    if not files:
        return None
    times, previous = {}, 0.0
    for entry in files:
        written = entry.get('written') if isinstance(entry, dict) else None
        when = written.get('seconds') if isinstance(written, dict) else None
        if not isinstance(entry.get('name'), str) or isinstance(when, bool) or not isinstance(when, (int, float)):
            return None
        times[entry['name']] = max(0.0, when - previous)
        previous = when
    return times


def case_times(record):
    """{row: seconds} of a run's files: the time its stage took, from the
    previous file's writing (the first from the run's start) to its own, as
    the program's own record times them, else from the files' times.
    Rows without a time (a missing file, the checks, the exit status) take 0."""
    times = _program_times(record)
    if times is not None:
        return times
    times, previous = {}, _time(record.get('started'))
    for entry in record.get('files') or []:
        written = _time(entry.get('modified')) if entry.get('verdict') != 'left' else None
        if written is None:
            continue
        if previous is not None and previous.tzinfo is not None and written.tzinfo is not None:
            times[entry['name']] = max(0.0, (written - previous).total_seconds())
        previous = written
    return times


def seconds(value):
    return '%.3f' % value


def add_properties(suite, record):
    """The driver and platform as properties (beside those the summary gives)."""
    properties = suite.find('properties')
    if properties is None:
        properties = ET.Element('properties')
        suite.insert(0, properties)
    have = {p.get('name') for p in properties}
    for name in ('driver', 'platform', 'machine'):
        if record.get(name) and name not in have:
            ET.SubElement(properties, 'property', name=name, value=str(record[name]))


def finish_suite(suite, record):
    """A time on every testcase of the suite (0 where not known) and on the suite, the sum."""
    times = case_times(record)
    total = 0.0
    for case in suite.iter('testcase'):
        value = times.get(case.get('name'), 0.0)
        case.set('time', seconds(value))
        total += value
    suite.set('time', seconds(total))
    add_properties(suite, record)


def _dedupe(elements, seen=None):
    seen = set() if seen is None else seen
    for element in elements:
        name, n = element.get('name'), 1
        while element.get('name') in seen:
            n += 1
            element.set('name', '%s #%d' % (name, n))
        seen.add(element.get('name'))


def _unique_cases(suite):
    _dedupe(suite.findall('testcase'))
    for case in suite.findall('testcase'):
        case.set('classname', 'kestrava.' + suite.get('name'))


def unique_names(suites):
    """Suite names, and testcase names within a suite, made unique by a " #N"
    suffix (engines merge or drop testcases of the same class and name), each
    testcase's class named after its suite; the time of the whole on the root."""
    _dedupe(suites.findall('testsuite'))
    for suite in suites.findall('testsuite'):
        _unique_cases(suite)
    suites.set('time', seconds(sum(float(s.get('time', 0)) for s in suites.findall('testsuite'))))


PROLOGUE = '<?xml version="1.0" encoding="UTF-8"?>\n'


def document(suites):
    return PROLOGUE + ET.tostring(suites, encoding='unicode') + '\n'


def _logs(element):
    """The logs (system-out and system-err with a text) of an element and below, in the document's order."""
    return [e for e in element.iter() if e.tag in ('system-out', 'system-err') and e.text]


def _share(lengths, room):
    """The largest equal share of ROOM bytes for logs of LENGTHS bytes: the
    longest cut to it, the shorter kept whole."""
    lengths = sorted(lengths)
    left, count = room, len(lengths)
    for length in lengths:
        if length * count > left:
            return left // count
        left -= length
        count -= 1
    return max(lengths, default=0)


def _cut(whole, share, limit):
    data = whole.encode('utf-8')
    if len(data) <= share:
        return whole
    kept = data[:share].decode('utf-8', 'ignore')
    return kept + CUT_NOTE % (len(whole) - len(kept), len(whole), limit)


def _room(size, lengths, limit):
    """What the logs may take of a document of SIZE bytes whose logs take LENGTHS."""
    note = len((CUT_NOTE % (10 ** 9, 10 ** 9, limit)).encode('utf-8'))
    return max(0, limit - (size - sum(lengths)) - note * len(lengths))


def capped(suites, limit=MAX_BYTES):
    """The document, its logs (system-out and system-err) cut so that it takes
    at most LIMIT bytes in UTF-8, each cut said where it is. The longest logs
    are cut first, down to an equal share of what the rest leaves."""
    text = document(suites)
    size = len(text.encode('utf-8'))
    if size <= limit:
        return text
    logs = _logs(suites)
    lengths = [len(e.text.encode('utf-8')) for e in logs]
    share = _share(lengths, _room(size, lengths, limit))
    for element in logs:
        element.text = _cut(element.text, share, limit)
    return document(suites)


def _escaped(text):
    """TEXT as the document carries it in an element."""
    element = ET.Element('x')
    element.text = text
    return ET.tostring(element, encoding='unicode')[len('<x>'):-len('</x>')]


class StreamedDocument:
    """The document of unique_names() and capped(), its testsuites added one
    at a time and kept in a temporary file meanwhile: what stays in memory is
    the suites' names, the totals and the length of each log (the logs are
    cut, if the whole is over the limit, only once every suite is in)."""

    _MARK = '\x00\ue000%d\x00'
    _MARKED = re.compile('\x00\ue000(\\d+)\x00')

    def __init__(self, spool, limit=MAX_BYTES):
        self.spool, self.limit = spool, limit
        self.names, self.lengths, self.size, self.time = set(), array.array('q'), 0, 0
        self.root = None

    def add(self, suite):
        """A testsuite element, its names made unique and its class names set."""
        _dedupe([suite], self.names)
        _unique_cases(suite)
        self.time += float(suite.get('time', 0))
        logs = _logs(suite)
        texts = [e.text for e in logs]
        for index, element in enumerate(logs):
            element.text = self._MARK % index
        parts = self._MARKED.split(ET.tostring(suite, encoding='unicode'))
        for element, text in zip(logs, texts):
            element.text = text
        pieces = parts[0::2]
        self.size += sum(len(p.encode('utf-8')) for p in pieces) + \
            sum(len(_escaped(t).encode('utf-8')) for t in texts)
        self.lengths.extend(len(t.encode('utf-8')) for t in texts)
        pickle.dump((pieces, texts), self.spool)

    def write(self, f, root):
        """The whole document into F: ROOT (the testsuites element, without
        children) around the suites added, the time of the whole on it."""
        root.set('time', seconds(self.time))
        ET.SubElement(root, 'testsuite')
        start, end = ET.tostring(root, encoding='unicode').split('<testsuite />')
        size = len((PROLOGUE + start + end + '\n').encode('utf-8')) + self.size
        share = None
        if size > self.limit:
            share = _share(self.lengths, _room(size, self.lengths, self.limit))
        f.write(PROLOGUE + start)
        self.spool.seek(0)
        while True:
            try:
                pieces, texts = pickle.load(self.spool)
            except EOFError:
                break
            for piece, text in zip(pieces, texts + [None]):
                f.write(piece)
                if text is not None:
                    f.write(_escaped(text if share is None else _cut(text, share, self.limit)))
        f.write(end + '\n')
