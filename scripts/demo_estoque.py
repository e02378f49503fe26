"""The demo company's products, stock movements and inventory (sections for make_demo.py)."""


def secoes(descricao):
    """The sections this module adds to `descricao` (which it only reads)."""
    return {}
