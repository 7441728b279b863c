"""The harness of the guards' plant tests: a copy of the tree's product
folders in a temporary directory, the guard run over it, and texts planted
one at a time, each put back as it was after its run.

    with Plants(root, "check-layers.py", FOLDERS) as p:
        p.expect_clean("the untouched copy fails")
        p.expect_fails_at("ui/planted.cpp", text, line)
        p.expect_passes("ui/planted.cpp", text, "why it passes")
        p.expect_clean("the copy fails after the plants are removed")
    p.finish("what the plants showed")
"""
import pathlib
import shutil
import subprocess
import sys
import tempfile


class Plants:
    def __init__(self, root, guard, folders):
        self.script = pathlib.Path(root) / "scripts" / guard
        self._root, self._folders = pathlib.Path(root), folders
        self.failures = []

    def __enter__(self):
        self._tmp = tempfile.TemporaryDirectory()
        self.tree = pathlib.Path(self._tmp.name) / "tree"
        for f in self._folders:
            shutil.copytree(self._root / f, self.tree / f,
                            ignore=shutil.ignore_patterns("*.txt", "*.cmake"))
        return self

    def __exit__(self, *exc):
        self._tmp.cleanup()
        return False

    def run(self):
        r = subprocess.run([sys.executable, str(self.script), str(self.tree)],
                           capture_output=True, text=True)
        return r.returncode, r.stdout + r.stderr

    def _planted(self, rel, text):
        """Runs the guard with text put before the file's own (a new file
        where there is none) and puts the file back."""
        target = self.tree / rel
        target.parent.mkdir(parents=True, exist_ok=True)
        before = target.read_text() if target.exists() else None
        target.write_text(text + "\n" + (before or ""))
        try:
            return self.run()
        finally:
            if before is None:
                target.unlink()
            else:
                target.write_text(before)

    def expect_clean(self, what):
        code, out = self.run()
        if code != 0:
            self.failures.append(f"{what}:\n{out}")

    def expect_fails_at(self, rel, text, line=None, what=None):
        """The guard fails naming line `line` of the plant in rel (any line
        of rel when None); `what` names the plant in a failure, else its
        text."""
        code, out = self._planted(rel, text)
        named = f"{rel}:{line}:" if line is not None else f"{rel}:"
        if code != 1 or named not in out:
            self.failures.append(f"planted {what or repr(text)} in {rel}: exit {code}\n{out}")

    def expect_passes(self, rel, text, why):
        code, out = self._planted(rel, text)
        if code != 0:
            self.failures.append(f"planted {text!r} in {rel} ({why}): exit {code}\n{out}")

    def finish(self, summary):
        if self.failures:
            print("\n\n".join(self.failures))
            sys.exit(1)
        print(summary)
