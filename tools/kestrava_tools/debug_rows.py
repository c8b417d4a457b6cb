"""The driver's debug messages of a run (kestrava-bench --debug-output,
docs/debug-output.md) as the summary and the JUnit files count them: a row
with the run's count per severity, and a row per stage that had messages.
A message of type error (the driver said a call failed) fails its stage's
row and the count's; the other messages are the row's output."""

from .record import program_part

DEBUG_ROW = 'debug messages'
STAGE_ROW = 'debug messages: %s'
SEVERITIES = ('high', 'medium', 'low', 'notification')


def debug_of(record):
    """The debug_output section of the program's record, or None."""
    return program_part(record, 'debug_output')


def message_line(message, counted_only=False):
    """A message as the program's `debug: ` line gives it (the stage, the round
    where there are rounds, the source, the type, the severity, the id, the
    driver's text), with its count; a key only counted says so."""
    where = message.get('stage') or '(no stage)'
    if message.get('round'):
        where += ', round %s' % message['round']
    text = ('%d more not kept' % (message.get('count') or 0)) if counted_only else message.get('text') or ''
    count = message.get('count') or 1
    return '%s: %s %s, severity %s, id %s: %s%s' % (
        where, message.get('source'), message.get('type'), message.get('severity'), message.get('id'), text,
        ' (%d times)' % count if count > 1 and not counted_only else '')


def debug_cells(record):
    """[(row, outcome, reason, output)] of a run with --debug-output, none
    without: the count (failed when any message is an error) and each stage
    that had messages, in the order they came (failed on an error, its first
    error the reason; output every message of the stage, errors first)."""
    debug = debug_of(record)
    if debug is None:
        return []
    entries = [(m, False) for m in debug.get('messages') or [] if isinstance(m, dict)] + \
        [(m, True) for m in debug.get('counted_only') or [] if isinstance(m, dict)]
    stages = {}
    for message, counted in entries:
        stages.setdefault(message.get('stage') or '(no stage)', []).append((message, counted))
    counts = debug.get('counts') if isinstance(debug.get('counts'), dict) else {}
    errors = [(m, c) for m, c in entries if m.get('type') == 'error']
    total = sum(counts.get(s) or 0 for s in SEVERITIES)
    reason = '%d message%s: %s' % (total, '' if total == 1 else 's',
                                   ', '.join('%s %d' % (s, counts.get(s) or 0) for s in SEVERITIES))
    if errors:
        reason += '; errors in: %s' % ', '.join(dict.fromkeys(m.get('stage') or '(no stage)' for m, _ in errors))
    cells = [(DEBUG_ROW, 'failed' if errors else 'passed', reason, None)]
    for stage, messages in stages.items():
        ordered = sorted(messages, key=lambda item: item[0].get('type') != 'error')
        lines = [message_line(m, c) for m, c in ordered]
        stage_errors = [line for (m, _), line in zip(ordered, lines) if m.get('type') == 'error']
        if stage_errors:
            more = ' (and %d more errors)' % (len(stage_errors) - 1) if len(stage_errors) > 1 else ''
            cells.append((STAGE_ROW % stage, 'failed', stage_errors[0] + more, '\n'.join(lines)))
        else:
            cells.append((STAGE_ROW % stage, 'passed', '%d message%s' % (
                len(lines), '' if len(lines) == 1 else 's'), '\n'.join(lines)))
    return cells
