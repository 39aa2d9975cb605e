# The demo classes, parents first.
{
    "order": [
        "Gadget",
        ("Thing", "Widget"),
        "Plain",
    ],
}
