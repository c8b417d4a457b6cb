"""What CI engines (GitLab, Jenkins) need of a JUnit file, beyond the cells:
a time on every testcase and testsuite, the driver and platform as
properties, names unique within the file, and a file of at most a few
megabytes however long the logs (GitLab refuses larger reports whole).

scripts/summary.py builds the document and hands it here before writing it.
"""

import datetime
import xml.etree.ElementTree as ET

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
    program = record.get('program')
    files = program.get('files') if isinstance(program, dict) else None
    if not isinstance(files, list) or not files:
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


def _dedupe(elements):
    seen = set()
    for element in elements:
        name, n = element.get('name'), 1
        while element.get('name') in seen:
            n += 1
            element.set('name', '%s #%d' % (name, n))
        seen.add(element.get('name'))


def unique_names(suites):
    """Suite names, and testcase names within a suite, made unique by a " #N"
    suffix (engines merge or drop testcases of the same class and name), each
    testcase's class named after its suite; the time of the whole on the root."""
    _dedupe(suites.findall('testsuite'))
    for suite in suites.findall('testsuite'):
        _dedupe(suite.findall('testcase'))
        for case in suite.findall('testcase'):
            case.set('classname', 'kestrava.' + suite.get('name'))
    suites.set('time', seconds(sum(float(s.get('time', 0)) for s in suites.findall('testsuite'))))


def document(suites):
    return '<?xml version="1.0" encoding="UTF-8"?>\n' + ET.tostring(suites, encoding='unicode') + '\n'


def capped(suites, limit=MAX_BYTES):
    """The document, its logs (system-out and system-err) cut so that it takes
    at most LIMIT bytes in UTF-8, each cut said where it is. The longest logs
    are cut first, down to an equal share of what the rest leaves."""
    text = document(suites)
    size = len(text.encode('utf-8'))
    if size <= limit:
        return text
    logs = [e for e in suites.iter() if e.tag in ('system-out', 'system-err') and e.text]
    fixed = size - sum(len(e.text.encode('utf-8')) for e in logs)
    note = len((CUT_NOTE % (10 ** 9, 10 ** 9, limit)).encode('utf-8'))
    room = max(0, limit - fixed - note * len(logs))
    # the largest equal share that keeps the whole within the room
    lengths = sorted(len(e.text.encode('utf-8')) for e in logs)
    share, left, count = 0, room, len(lengths)
    for length in lengths:
        if length * count > left:
            share = left // count
            break
        left -= length
        count -= 1
    else:
        share = max(lengths)
    for element in logs:
        whole = element.text
        data = whole.encode('utf-8')
        if len(data) > share:
            kept = data[:share].decode('utf-8', 'ignore')
            element.text = kept + CUT_NOTE % (len(whole) - len(kept), len(whole), limit)
    return document(suites)
