"""Texts kept in a temporary file under keys, each key's parts read back in
the order they came: a table written column by column (a run at a time) and
read row by row, in memory only a block per key."""

import tempfile

BLOCK = 8 * 1024


class Spool:
    def __init__(self, directory=None):
        self.file = tempfile.TemporaryFile(dir=directory)
        self.pending = {}  # key: [parts not yet in the file, their length]
        self.blocks = {}  # key: [(offset, length) in the file]

    def add(self, key, text):
        data = text.encode('utf-8', 'surrogatepass')
        pending = self.pending.setdefault(key, [[], 0])
        pending[0].append(data)
        pending[1] += len(data)
        if pending[1] >= BLOCK:
            self.blocks.setdefault(key, []).append((self.file.seek(0, 2), pending[1]))
            self.file.write(b''.join(pending[0]))
            self.pending[key] = [[], 0]

    def parts(self, key):
        """KEY's texts, joined in blocks, in the order they came."""
        for offset, length in self.blocks.get(key, []):
            self.file.seek(offset)
            yield self.file.read(length).decode('utf-8', 'surrogatepass')
        yield b''.join(self.pending.get(key, [[], 0])[0]).decode('utf-8', 'surrogatepass')

    def close(self):
        self.file.close()
