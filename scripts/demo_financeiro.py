"""The demo company's participants, document types, bills and settlements (sections for make_demo.py)."""


def secoes(descricao):
    """The sections this module adds to `descricao` (which it only reads)."""
    return {}
