"""What both lookup programs share: their prompt and the book they answer from."""

PROMPT = b"Enter the name to search for\r\n"

BOOK = [
    (b"Hall", b"555-6783"),
    (b"Harrison", b"555-0199"),
    (b"Hoyle", b"555-9974"),
    (b"Kimura", b"555-2377"),
    (b"Lopez", b"555-7772"),
    (b"Pike", b"555-1716"),
]


def each_name(found):
    """A case per person, typed exactly: their own number."""
    return [dict(name=f"finds {name.decode()}", input=name + b"\n", output=found(name, phone), exit=0)
            for name, phone in BOOK]
