#!/usr/bin/env python3
"""Writes the sample database's CSV files.  Deterministic: a fixed seed and no clock, so the same
bytes come out on every run.  Run from this directory: python3 generate_csv.py"""
import random

rng = random.Random(1987)
FIRST = ["ADAMS", "BAKER", "CARTER", "DAVIS", "EVANS", "FOSTER", "GRANT", "HAYES", "IRWIN",
         "JONES", "KELLY", "LEWIS", "MILLER", "NOLAN", "OWENS", "PARKER", "QUINN", "REED",
         "SMITH", "TAYLOR", "UPTON", "VANCE", "WALSH", "YOUNG"]
KIND = ["HARDWARE", "SUPPLY", "MOTORS", "FARMS", "OFFICE", "TRADING", "BUILDERS", "FOODS"]
CITIES = [("SPRINGFIELD", "IL"), ("COLUMBUS", "OH"), ("ALBANY", "NY"), ("AUSTIN", "TX"),
          ("DENVER", "CO"), ("SALEM", "OR"), ("DOVER", "DE"), ("MADISON", "WI"),
          ("RALEIGH", "NC"), ("BOISE", "ID"), ("HELENA", "MT"), ("TRENTON", "NJ")]
WORDS = ["BOLT", "NUT", "WASHER", "HINGE", "BRACKET", "CLAMP", "GASKET", "SPRING", "VALVE",
         "FILTER", "PULLEY", "BEARING", "SOCKET", "CABLE", "SWITCH", "LAMP"]
SIZES = ["SMALL", "MEDIUM", "LARGE", "HEAVY", "STEEL", "BRASS"]
CATEGORIES = ["FASTENER", "PLUMBING", "ELECTRIC", "MOTION", "LIGHTING"]
COUNTRIES = ["USA", "CANADA", "MEXICO", "GERMANY", "JAPAN", "ITALY"]
STATUS = ["OPEN", "SHIPPED", "CLOSED"]


def date(y, m, d, four):
    return f"{m:02d}/{d:02d}/{y:04d}" if four else f"{m:02d}/{d:02d}/{y % 100:02d}"


def rand_date(four, y0=1984, y1=1990):
    return date(rng.randint(y0, y1), rng.randint(1, 12), rng.randint(1, 28), four)


def write(name, header, rows):
    with open(name, "w", newline="") as f:
        f.write(",".join(header) + "\r\n")
        for r in rows:
            f.write(",".join(str(v) for v in r) + "\r\n")


suppliers = [(f"S{n:03d}", f"{rng.choice(FIRST)} {rng.choice(KIND)}", rng.choice(COUNTRIES))
             for n in range(1, 21)]
write("SUPPLIER.csv", ["SUPP NO", "SUPPLIER NAME", "COUNTRY"], suppliers)

products = []
for n in range(1, 151):
    # Suppliers S019 and S020 supply nothing; a few products have no supplier on file.
    supp = f"S{rng.randint(1, 18):03d}" if n % 37 else "S099"
    products.append((f"P{n:04d}", supp, f"{rng.choice(SIZES)} {rng.choice(WORDS)}",
                     rng.choice(CATEGORIES), f"{rng.randint(25, 99999) / 100:.2f}",
                     rng.randint(0, 900)))
write("PRODUCT.csv", ["PROD NO", "SUPP NO", "DESCRIPTION", "CATEGORY", "PRICE", "ON HAND"],
      products)

customers = []
for n in range(1, 301):
    city, state = rng.choice(CITIES)
    customers.append((f"C{n:05d}", f"{rng.choice(FIRST)} {rng.choice(KIND)}", city, state,
                      f"{rng.randint(200, 999)}-{rng.randint(100, 999)}-{rng.randint(1000, 9999)}",
                      f"{rng.randint(5, 500) * 100:.2f}", f"{rng.randint(-5000, 400000) / 100:.2f}",
                      rand_date(True, 1975, 1989)))
write("CUSTOMER.csv", ["CUST NO", "NAME", "CITY", "STATE", "PHONE", "CREDIT LIMIT", "BALANCE",
                       "SINCE"], customers)

orders, lines = [], []
for n in range(1, 401):
    # Customers from C00251 on never order; orders 397..400 name customers not on file.
    cust = f"C{rng.randint(1, 250):05d}" if n < 397 else f"C{900 + n:05d}"
    orders.append([f"R{n:05d}", cust, rand_date(False, 1988, 1989), rand_date(True, 1988, 1990),
                   rng.choice(STATUS), 0])
    total = 0.0
    # Orders 391..396 have no lines.
    for line in range(1, 0 if 390 < n < 397 else rng.randint(1, 3) + 1):
        # Products from P0121 on are never ordered.
        prod = f"P{rng.randint(1, 120):04d}"
        qty = rng.randint(1, 40)
        price = float(products[int(prod[1:]) - 1][4])
        total += qty * price
        lines.append((f"R{n:05d}", f"{line:02d}", prod, qty, f"{price:.2f}",
                      f"{rng.choice([0, 0, 0, 5, 10])}.00"))
    orders[-1][5] = f"{total:.2f}"
write("ORDERS.csv", ["ORDER NO", "CUST NO", "ORDER DATE", "SHIP DATE", "STATUS", "TOTAL"], orders)
write("ORDLINE.csv", ["ORDER NO", "LINE NO", "PROD NO", "QUANTITY", "UNIT PRICE", "DISCOUNT"],
      lines)

payments = []
for n in range(1, 261):
    # Customers from C00201 on have paid nothing.
    payments.append((f"Y{n:05d}", f"C{rng.randint(1, 200):05d}", rand_date(True, 1988, 1990),
                     f"{rng.randint(1000, 500000) / 100:.2f}"))
write("PAYMENT.csv", ["PAY NO", "CUST NO", "PAY DATE", "AMOUNT"], payments)
