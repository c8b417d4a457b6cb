"""The rounds of a run (kestrava-bench --rounds N, docs/rounds.md) as the
pages and the JUnit files judge them: two rows, the memory and the
readbacks, each passed, failed or not judged, from the rounds' section of
the program's record (docs/rounds-pages.md)."""

from .record import program_part

# The rows of the rounds' verdicts (kestrava-bench --rounds N, docs/rounds.md)
# on the pages and in the JUnit files.
MEMORY_ROW = 'memory'
READBACKS_ROW = 'readbacks'
NOT_JUDGED = 'not judged'
# Below this many rounds the program judges no growth (its record says only
# that it did not judge; this gives the reason on the pages).
LEAST_JUDGED_ROUNDS = 10
# The memory figures the program judges per round: (its key in the rounds'
# verdicts, the label the pages and the JUnit reasons give it).
MEMORY_FIGURES = (('heap', 'heap'), ('resident', 'resident set'))


def rounds_of(record):
    """The rounds' section of the program's record (--rounds N above 1), or None."""
    return program_part(record, 'rounds')


def amount_text(value):
    """Bytes as the program's account gives them: B, KiB or MiB, with a sign."""
    value = float(value or 0)
    for unit, size in (('MiB', 1 << 20), ('KiB', 1 << 10)):
        if abs(value) >= size:
            return '%+.1f %s' % (value / size, unit)
    return '%+.0f B' % value


def rounds_cells(record):
    """[(row, outcome, reason)] of the rounds' two verdicts, none for a run
    without rounds: the memory (passed, failed with the growth line, or not
    judged: fewer than LEAST_JUDGED_ROUNDS rounds, or a run that stopped
    before its last round) and the readbacks (passed, failed naming the round
    and the file, or not judged when no later round's images were compared)."""
    rounds = rounds_of(record)
    if rounds is None:
        return []
    failure = record.get('failure') if isinstance(record.get('failure'), dict) else {}
    message = failure.get('message') or ''
    total, done = rounds.get('rounds') or 0, rounds.get('rounds_done') or 0
    verdicts = rounds.get('verdicts') if isinstance(rounds.get('verdicts'), dict) else {}
    figures = [(name, verdicts.get(key)) for key, name in MEMORY_FIGURES if isinstance(verdicts.get(key), dict)]
    if failure.get('kind') == 'growth':
        memory = ('failed', message)
    elif done < total:
        memory = (NOT_JUDGED, 'the run stopped in round %d of %d' % (done + 1, total))
    elif total < LEAST_JUDGED_ROUNDS:
        memory = (NOT_JUDGED, 'fewer than %d rounds' % LEAST_JUDGED_ROUNDS)
    elif not verdicts.get('judged'):
        memory = (NOT_JUDGED, 'the program did not judge it')
    else:
        span = 'rounds %s to %s' % (verdicts.get('first_judged_round'), verdicts.get('last_judged_round'))
        grows = [name for name, figure in figures if figure.get('grows')]
        memory = ('failed' if grows else 'passed', ', '.join(
            '%s %s per round' % (name, amount_text(figure.get('per_round'))) for name, figure in figures)
            + ' over ' + span + (', grows: ' + ', '.join(grows) if grows else ''))
    readbacks = rounds.get('readbacks') if isinstance(rounds.get('readbacks'), dict) else {}
    compared, per_round = readbacks.get('compared') or 0, readbacks.get('per_round') or 0
    failed = readbacks.get('failed')
    if isinstance(failed, dict) and failed.get('file'):  # the program names the round and file
        read = ('failed', message + (' (%s)' % failure['log'] if failure.get('log') else ''))
    elif not compared:
        read = (NOT_JUDGED, 'no later round\'s images were compared')
    else:
        last = 1 + compared // per_round if per_round else done
        read = ('passed', '%d readbacks of rounds 2 to %d identical to round 1\'s' % (compared, last))
    return [(MEMORY_ROW,) + memory, (READBACKS_ROW,) + read]
