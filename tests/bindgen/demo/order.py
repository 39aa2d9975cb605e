# The demo classes, parents first; one entry (Missing) has no table.
{
    "order": [
        "Gadget",
        "Missing",
        ("Thing", "Widget"),
        "Plain",
    ],
}
