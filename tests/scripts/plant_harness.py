"""The harness of the guards' plant tests: a copy of the tree's product
folders (the one list of the tree's scripts/cpp_sources.py, which the
guards read too), or of the folders a guard names, in a temporary
directory, the guard run over it, and texts planted one at a time, each put
back as it was after its run.

    with Plants(root, "check-layers.py") as p:
        p.expect_clean("the untouched copy fails")
        p.expect_fails_at("ui/planted.cpp", text, line)
        p.expect_passes("ui/planted.cpp", text, "why it passes")
        p.expect_clean("the copy fails after the plants are removed")
    p.finish("what the plants showed")

For a guard whose findings only grow with the code beside a plant, the
plants may run each alone in a tree of the few files they need
(FewFiles(root, guard, files)), and all at once in the copy of the whole
tree (expect_at_once), in place of one run over the whole tree for each.
"""
import importlib.util
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile


def product_folders(root):
    """The product folders of the tree at root, as its guards list them."""
    sys.path.insert(0, str(pathlib.Path(root) / "scripts"))
    try:
        import cpp_sources
        return list(cpp_sources.PRODUCT_FOLDERS)
    finally:
        sys.path.pop(0)


class Plants:
    def __init__(self, root, guard, folders=None, skipped=("*.txt", "*.cmake")):
        """The copy holds `folders` of root (the product folders when None)
        without the files that match a pattern of `skipped`."""
        self.script = pathlib.Path(root) / "scripts" / guard
        self._root = pathlib.Path(root)
        self.folders = list(folders) if folders is not None else product_folders(root)
        self._skipped = skipped
        self.failures = []

    def __enter__(self):
        self._tmp = tempfile.TemporaryDirectory()
        self.tree = pathlib.Path(self._tmp.name) / "tree"
        for f in self.folders:
            shutil.copytree(self._root / f, self.tree / f,
                            ignore=shutil.ignore_patterns(*self._skipped))
        return self

    def __exit__(self, *exc):
        self._tmp.cleanup()
        return False

    def run(self):
        r = subprocess.run([sys.executable, str(self.script), str(self.tree)],
                           capture_output=True, text=True)
        return r.returncode, r.stdout + r.stderr

    def _planted(self, plants):
        """Runs the guard with each (rel, text) of plants put before the
        file's own (a new file where there is none) and puts the files back."""
        saved = []
        try:
            for rel, text in plants:
                target = self.tree / rel
                target.parent.mkdir(parents=True, exist_ok=True)
                before = target.read_text() if target.exists() else None
                saved.append((target, before))
                target.write_text(text + "\n" + (before or ""))
            return self.run()
        finally:
            for target, before in reversed(saved):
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
        code, out = self._planted([(rel, text)])
        named = f"{rel}:{line}:" if line is not None else f"{rel}:"
        if code != 1 or named not in out:
            self.failures.append(f"planted {what or repr(text)} in {rel}: exit {code}\n{out}")

    def expect_fails_in_each(self, folders, text, line):
        """The same plant in a new file of each folder at once: the guard
        fails naming line `line` of every one of them."""
        plants = [(f"{folder}/planted.cpp", text) for folder in folders]
        code, out = self._planted(plants)
        for rel, _ in plants:
            if code != 1 or f"{rel}:{line}:" not in out:
                self.failures.append(f"planted {text!r} in {rel}: exit {code}\n{out}")

    def expect_fails_replaced(self, rel, text, named, what):
        """The file rel replaced by text for one run: the guard fails with
        `named` in what it says; the file is put back after."""
        target = self.tree / rel
        before = target.read_text()
        try:
            target.write_text(text)
            code, out = self.run()
        finally:
            target.write_text(before)
        if code != 1 or named not in out:
            self.failures.append(f"{what} in {rel}: exit {code}\n{out}")

    def expect_passes(self, rel, text, why):
        code, out = self._planted([(rel, text)])
        if code != 0:
            self.failures.append(f"planted {text!r} in {rel} ({why}): exit {code}\n{out}")

    def finish(self, summary):
        if self.failures:
            print("\n\n".join(self.failures))
            sys.exit(1)
        print(summary)

    def expect_at_once(self, failing, passing):
        """Every plant at once, each in a new file of its own (the folder
        of its rel, planted_K.cpp): the guard fails naming the line of each
        (rel, text, line) of failing, and nothing outside their files: no
        line of a (rel, text) of passing, none of the tree's own. For a
        guard whose findings only grow with the code beside them this
        shows each of passing passing alone, in one run."""
        plants, where = [], []
        for k, (rel, text, *line) in enumerate(list(failing) + list(passing)):
            planted = f"{rel.rsplit('/', 1)[0]}/planted_{k}.cpp"
            plants.append((planted, text))
            where.append((planted, text, line[0] if k < len(failing) else None))
        code, out = self._planted(plants)
        found = [f for f in out.splitlines() if re.match(r"[\w./-]+:\d+: ", f)]
        caught = {f.split(": ", 1)[0] for f in found}
        for planted, text, line in where[:len(failing)]:
            if code != 1 or f"{planted}:{line}" not in caught:
                self.failures.append(f"planted {text!r} among the others: not found at its line")
        failing_files = {planted for planted, _, _ in where[:len(failing)]}
        for f in found:
            if f.split(":", 1)[0] not in failing_files:
                planted = next((t for r, t, _ in where if f.startswith(r + ":")), None)
                self.failures.append(f"a finding outside the failing plants (plant {planted!r}): "
                                     f"{f}")


class FewFiles(Plants):
    """Plants in a tree of a few files of root only (relative paths), as
    they stand there: the guard's run takes no time for the rest. The
    guard's check(root), which its command runs, is run in this process:
    the plants alone are many, and a process each would take most of the
    test's time."""

    def __init__(self, root, guard, files):
        super().__init__(root, guard)
        self.files = list(files)
        sys.path.insert(0, str(self.script.parent))
        try:
            spec = importlib.util.spec_from_file_location(self.script.stem.replace("-", "_"),
                                                          self.script)
            self._guard = importlib.util.module_from_spec(spec)
            spec.loader.exec_module(self._guard)
        finally:
            sys.path.pop(0)

    def run(self):
        found = self._guard.check(self.tree)
        return (1 if found else 0), "\n".join(found)

    def __enter__(self):
        self._tmp = tempfile.TemporaryDirectory()
        self.tree = pathlib.Path(self._tmp.name) / "tree"
        for rel in self.files:
            (self.tree / rel).parent.mkdir(parents=True, exist_ok=True)
            shutil.copyfile(self._root / rel, self.tree / rel)
        return self
