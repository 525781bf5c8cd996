#!/usr/bin/env python3
"""Writes the fuzz targets' seed corpora into fuzz/seeds/.

Usage: fuzz/make_seeds.py DEMO_DIR LARGE_DIR, the directories that
`school_server --generate demo|large --out DIR` wrote. Each table gives its
demo body whole and the first three records of the large school's; the
hostile shapes are those the sync tests try.
"""
import json
import os
import sys

TABLES = ["users", "students", "class_list_students", "class_list", "exams", "exam_items",
          "school_periods", "school_years", "student_credentials"]

HOSTILE_BODIES = [
    "", "[]", "<html><body>502 Bad Gateway</body></html>", '{"error":"nope"}', "[1]", "[null]",
    '[{"id":1},{"id":"x"}]', '[{"id":null}]', '[{"id":"7"},{"id":2.5},{}]', '[{"id":1,"id":2}]',
    '[{"id":9223372036854775807},{"id":-9223372036854775808},{"id":18446744073709551615}]',
    '[{"id":1e400}]', '[{"id":" 12 "}]', '[{"id":1,"description":5}]', '[{"id":1,"name":[1,{"a":2}]}]',
    '[{"id":1,"term":"<b>bold</b> a < b > c"}]', '[{"id":1,"term":"\\u0000\\u001b[31m\\u202e"}]',
    '\ufeff[{"id":1}]', '[{"id":1', '[' * 200,
]

DATE_TIMES = [
    "2026-12-15T10:00:00", "2026-12-15 10:00:00", "2026-12-15T10:00:00Z", "2026-12-15T10:00:00+14:00",
    "2026-12-15T10:00:00.123", "2026-12-15T10:00:00.5-03:30", "2026-02-29T10:00:00", "9999-12-31T23:59:59",
    "0001-01-01T00:00:00", "2026-12-15", "10:00", "", "2026-03-29T02:30:00", "9999-12-31t24",
]

RESPONSES = [
    (b"Content-Type: application/json; charset=UTF-8", b'[{"id":1}]'),
    (b"Content-Type: application/json", b'\xef\xbb\xbf[{"id":1}]'),
    (b"Content-Type: application/json; charset=ISO-8859-1", b'[{"name":"Ni\xf1o"}]'),
    (b'Content-Type: text/plain; format=flowed; charset="us-ascii"', b"[]"),
    (b"Content-Type: application/json; charset=latin1\r\nContent-Length: 2", b"\xff\xfe"),
    (b"Content-Length: 99999999999999999999\r\nLocation: /x", b"\xc3\x28"),
    (b"Date: Tue, 15 Dec 2026 08:30:00 GMT\r\nContent-Type: application/json", b"[]"),
    (b"Date: Sun, 06 Nov 1994 08:49:37 GMT", b""),
    (b"Date: Sunday, 06-Nov-94 08:49:37 GMT", b""),
]

REDIRECTS = [
    (0, 0, "http://127.0.0.1:8080//apis/api_users/get_all", "/elsewhere"),
    (1, 1, "http://127.0.0.1:8080//apis/api_exam_responses/add", "http://127.0.0.1:8081/add"),
    (3, 1, "https://school.example//apis/x", "https://SCHOOL.example:443/y"),
    (4, 0, "http://school.example//apis/x", "//other.example/y"),
    (2, 0, "http://school.example//apis/x", "ftp://school.example/y"),
    (0, 0, "http://school.example//apis/x", "../../y?z#w"),
    (0, 0, "http://user@school.example//apis/x", "http://school.example@other.example/"),
    (0, 0, "http://[::1]:8080/x", "http://[::1]:8080/y"),
    (0, 0, "http://u@school.example/xt", "http://u\0\0@school.example/x"),
]

SETTINGS = [
    "# Lab 3\nserverBaseUrl = https://school.example\napiKey = ab,cd;ef-1234\n"
    "connectivityProbeUrl = https://www.example.org\nfetchStallSeconds = 60\n",
    "\ufeff[General]\r\nserverBaseUrl = \"http://127.0.0.1:8080\"\r\napiKey=demo-key-123\r\n",
    "[Other]\napiKey = x\n[General]\nrememberSignIn = off\nmaxResponseBodyMiB = 1000001\n",
    "apiKey\n", "= value\n", "probeTimeoutSeconds = 0x10\nsecureStoreTimeoutSeconds = -1\n",
    "apiKey = \"a\tb\"\nserverBaseUrl = \x1b[2J\n",
]


def write(directory, name, data):
    os.makedirs(directory, exist_ok=True)
    with open(os.path.join(directory, name), "wb") as out:
        out.write(data if isinstance(data, bytes) else data.encode("utf-8"))


def main():
    demo, large = sys.argv[1], sys.argv[2]
    here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "seeds")
    for kind, table in enumerate(TABLES):
        with open(os.path.join(demo, table + ".json"), "rb") as body:
            write(f"{here}/records", f"demo_{table}", bytes([kind]) + body.read())
        with open(os.path.join(large, table + ".json"), "rb") as body:
            first = json.JSONDecoder().raw_decode(body.read(200000).decode("utf-8"), 1)[0]
        write(f"{here}/records", f"large_{table}", bytes([kind]) + json.dumps([first]).encode())
    for number, body in enumerate(HOSTILE_BODIES):
        write(f"{here}/records", f"hostile_{number:02}", bytes([number % 9]) + body.encode("utf-8"))
        write(f"{here}/http_response", f"body_{number:02}", b"Content-Type: application/json\r\n\r\n" + body.encode())
    for number, (head, body) in enumerate(RESPONSES):
        write(f"{here}/http_response", f"charset_{number:02}", head + b"\r\n\r\n" + body)
    for number, (status, method, url, location) in enumerate(REDIRECTS):
        write(f"{here}/redirect", f"redirect_{number:02}", bytes([status, method]) + url.encode() + b"\0" + location.encode())
    for number, text in enumerate(SETTINGS):
        write(f"{here}/settings_file", f"settings_{number:02}", text)
    for number, text in enumerate(DATE_TIMES):
        write(f"{here}/date_time", f"date_time_{number:02}", text)


if __name__ == "__main__":
    main()
