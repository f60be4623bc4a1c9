"""The projects the local service offers: every sub-folder of a root folder
that holds an index.json and whose name is a plain id ([A-Za-z0-9_-], 1 to
64 characters). An optional ROOT/catalogue.json adds list facts:

    {"projects": {"ID": {"name": ..., "views": 3, "likes": 1, "remixes": 0,
                         "isFeatured": true, "publisherName": ...,
                         "difficulty": ..., "hasNotes": false,
                         "subcategories": ["bestofquibly:games"]}},
     "subcategories": [{"key": "bestofquibly:games", "name": "Games"}],
     "accounts": [{"token": ..., "username": ..., "uid": ..., "fname": ...,
                   "lname": ..., "dispname": ..., "role": "parent",
                   "projects": ["ID"], "children": ["UID"]}]}

Without it every project is featured, published by "Quibly", in no
sub-category, and there are no accounts. Lists, screenshots and project
archives are made from the folders on every request.
"""
import io
import json
import os
import re
import zipfile

PLAIN_ID = re.compile(r"^[A-Za-z0-9_-]{1,64}$")


def plain_id(text):
    return isinstance(text, str) and bool(PLAIN_ID.match(text))


def add(archive, name, data):
    """One entry with a fixed date: the same folder gives the same archive."""
    info = zipfile.ZipInfo(name, date_time=(2020, 1, 1, 0, 0, 0))
    info.compress_type = zipfile.ZIP_DEFLATED
    info.external_attr = 0o644 << 16
    archive.writestr(info, data)


class Catalogue:
    def __init__(self, root):
        self.root = os.path.abspath(root)
        # Likes by the client that sent them (token, else device id): id -> set.
        self.likes = {}

    # ---- reading the folder ----

    def meta(self):
        path = os.path.join(self.root, "catalogue.json")
        try:
            with open(path, encoding="utf-8") as f:
                data = json.load(f)
            return data if isinstance(data, dict) else {}
        except (OSError, ValueError):
            return {}

    def project_ids(self):
        try:
            names = sorted(os.listdir(self.root))
        except OSError:
            return []
        return [n for n in names if plain_id(n) and self.folder(n)]

    def folder(self, pid):
        """The project's folder, or None: only plain ids, only real folders inside the root."""
        if not plain_id(pid):
            return None
        path = os.path.join(self.root, pid)
        if os.path.islink(path) or not os.path.isfile(os.path.join(path, "index.json")):
            return None
        return path

    def project_name(self, pid):
        try:
            with open(os.path.join(self.folder(pid), "index.json"), encoding="utf-8") as f:
                doc = json.load(f)
        except (OSError, ValueError, TypeError):
            return pid
        if isinstance(doc, dict) and isinstance(doc.get("project"), dict):
            doc = doc["project"]
        if isinstance(doc, dict):
            for key in ("projectName", "name"):
                if isinstance(doc.get(key), str) and doc[key]:
                    return doc[key]
        return pid

    def facts(self, pid):
        facts = self.meta().get("projects", {}).get(pid, {})
        return facts if isinstance(facts, dict) else {}

    def accounts(self):
        accounts = self.meta().get("accounts", [])
        return [a for a in accounts if isinstance(a, dict)] if isinstance(accounts, list) else []

    def account_by_token(self, token):
        if not token:
            return None
        return next((a for a in self.accounts() if a.get("token") == token), None)

    def account_by_uid(self, uid):
        return next((a for a in self.accounts() if a.get("uid") == uid), None)

    # ---- list entries ----

    def entry(self, pid, client):
        facts = self.facts(pid)
        index = os.path.join(self.folder(pid), "index.json")
        liked = pid in self.likes.get(client, set())
        likes = int(facts.get("likes", 0)) + sum(1 for s in self.likes.values() if pid in s)
        entry = {
            "id": pid,
            "name": facts.get("name") or self.project_name(pid),
            "modified": int(facts.get("modified", os.path.getmtime(index))),
            "hasNotes": bool(facts.get("hasNotes", False)),
            "isPublished": True,
            "liked": liked,
            "views": int(facts.get("views", 0)),
            "likes": likes,
            "remixes": int(facts.get("remixes", 0)),
            "publishState": facts.get("publishState", "published"),
            "publisherName": facts.get("publisherName", "Quibly"),
            "isFeatured": bool(facts.get("isFeatured", True)),
        }
        if isinstance(facts.get("difficulty"), str):
            entry["difficulty"] = facts["difficulty"]
        return entry

    def search(self, category, limit, userpid, aggs, client):
        """The reply of /app/searchprojects."""
        kind, _, name = (category or "").partition(":")
        ids = self.project_ids()
        if userpid:
            publisher = self.facts(userpid).get("publisherName", "Quibly") if self.folder(userpid) else None
            ids = [p for p in ids if self.facts(p).get("publisherName", "Quibly") == publisher]
        if kind == "bestofquibly":
            if name:
                key = "bestofquibly:" + name
                ids = [p for p in ids if key in self.facts(p).get("subcategories", [])]
        elif name == "featured":
            ids = [p for p in ids if self.facts(p).get("isFeatured", True)]
        elif name == "mylikes":
            ids = [p for p in ids if p in self.likes.get(client, set())]
        entries = [self.entry(p, client) for p in ids]
        entries.sort(key=lambda e: (-e["modified"], e["id"]))
        try:
            cap = int(limit)
        except (TypeError, ValueError):
            cap = 0
        if cap > 0:
            entries = entries[:cap]
        reply = {"result": True, "list": entries}
        if aggs == "subcat":
            buckets = self.meta().get("subcategories", [])
            reply["aggs"] = {"subcat": {"buckets": buckets if isinstance(buckets, list) else []}}
        return reply

    def user_projects(self, token, uid, client):
        """The reply of /app/getprojectlist: the signed-in user's projects, or a child's."""
        account = self.account_by_token(token)
        if account is None:
            return {"result": False}
        if uid:
            if uid not in account.get("children", []):
                return {"result": False}
            account = self.account_by_uid(uid) or {}
        ids = [p for p in account.get("projects", []) if self.folder(p)]
        return {"result": True, "list": [self.entry(p, client) for p in ids]}

    def related(self, token):
        """The reply of /app/getrelated: the signed-in parent's children."""
        account = self.account_by_token(token)
        if account is None:
            return {"result": False}
        children = []
        for uid in account.get("children", []):
            child = self.account_by_uid(uid)
            if child:
                children.append({k: str(child.get(k, "")) for k in ("username", "fname", "lname", "dispname", "role")}
                                | {"uid": uid})
        return {"result": True, "list": children}

    def like(self, pid, like, client):
        if not self.folder(pid):
            return {"success": False}
        liked = self.likes.setdefault(client, set())
        if like:
            liked.add(pid)
        else:
            liked.discard(pid)
        return {"success": True, "list": [self.entry(pid, client)]}

    # ---- archives ----

    def project_archive(self, pid, include_summary, client):
        """The project's folder as a ZIP archive of "ID/..." entries, or None."""
        folder = self.folder(pid)
        if not folder:
            return None
        buffer = io.BytesIO()
        with zipfile.ZipFile(buffer, "w", zipfile.ZIP_DEFLATED) as archive:
            for base, dirs, files in os.walk(folder):
                dirs[:] = sorted(d for d in dirs if not os.path.islink(os.path.join(base, d)))
                for name in sorted(files):
                    path = os.path.join(base, name)
                    if os.path.islink(path) or not os.path.isfile(path):
                        continue
                    with open(path, "rb") as f:
                        add(archive, pid + "/" + os.path.relpath(path, folder), f.read())
            if include_summary:
                add(archive, pid + "/summary.json", json.dumps(self.entry(pid, client)).encode("utf-8"))
        return buffer.getvalue()

    def screenshot_archive(self, pid):
        folder = self.folder(pid)
        if not folder:
            return None
        path = os.path.join(folder, "screenshot.png")
        if not os.path.isfile(path):
            return None
        buffer = io.BytesIO()
        with zipfile.ZipFile(buffer, "w", zipfile.ZIP_DEFLATED) as archive:
            with open(path, "rb") as f:
                add(archive, pid + "/screenshot.png", f.read())
        return buffer.getvalue()
