"""The demo company's the tax-book and fixed-asset files (sections for make_demo.py)."""


def secoes(descricao):
    """The sections this module adds to `descricao` (which it only reads)."""
    return {}
