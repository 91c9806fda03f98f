-- Demonstration data of the Brenlo demo site: a bar and restaurant.
-- Loaded by a till into a new configuration database when the operator asks for demo data.
-- One batch per row, each ended by its GO line; a row whose key exists is left as it is, so
-- the file can be loaded again. Rows the set-up makes itself (department and group 0, payment
-- method 1 Cash, list 0, table area 1) are not written here.
-- Keep the CR LF line ends; lines are joined without a separator, so a continued statement
-- starts its next line with a blank.

-- System settings: one row for the site; till 1 is the master. Its VAT registration number, and the
-- rates of the VAT codes: A standard 20 %, B reduced 5 %; C to F are not used. The notice board is on
-- (the logged-off screen's Noticeboard key opens it).
 IF NOT EXISTS (SELECT * FROM [CfgSys])
 INSERT [CfgSys] ([Numb],[Name1],[Name2],[Vatr],[Vatv1],[Vatv2],[Vatv3],[Tills],[Master],[TblMax],[AutomaticTillSessions],[NoticeBoardEnable])
 VALUES (1, 'Brenlo Demo', 'Bar and Kitchen', 'GB 123 4567 89', 20, 5, 0, 2, 1, 12, 1, 1)
--->GO

-- Tills: 1 at the bar, 2 in the restaurant; both start on screen mode 1. Their sessions open without a
-- float (automatic sessions).
 IF NOT EXISTS (SELECT * FROM [CfgTills] WHERE [TillNo]=1)
 INSERT [CfgTills] ([TillNo],[Name],[RMess1],[RMess2],[BMess1],[BMess2],[TblMin],[TblMax],[PrcDflt],[LogSize],[KbNo],[UseFloat])
 VALUES (1, 'Bar', 'Thank you for your visit', 'Brenlo Bar and Kitchen', 'Thank you', 'Service not included', 1, 12, 1, 1024, 1, 0)
--->GO
 IF NOT EXISTS (SELECT * FROM [CfgTills] WHERE [TillNo]=2)
 INSERT [CfgTills] ([TillNo],[Name],[RMess1],[RMess2],[BMess1],[BMess2],[TblMin],[TblMax],[PrcDflt],[LogSize],[KbNo],[UseFloat])
 VALUES (2, 'Restaurant', 'Thank you for your visit', 'Brenlo Bar and Kitchen', 'Thank you', 'Service not included', 1, 12, 1, 1024, 1, 0)
--->GO

-- Department groups.
 IF NOT EXISTS (SELECT * FROM [Groups] WHERE [GrpNo]=1)
 INSERT [Groups] ([GrpNo],[Name])
 VALUES (1, 'Beer and Cider')
--->GO
 IF NOT EXISTS (SELECT * FROM [Groups] WHERE [GrpNo]=2)
 INSERT [Groups] ([GrpNo],[Name])
 VALUES (2, 'Wine and Spirits')
--->GO
 IF NOT EXISTS (SELECT * FROM [Groups] WHERE [GrpNo]=3)
 INSERT [Groups] ([GrpNo],[Name])
 VALUES (3, 'Soft Drinks')
--->GO
 IF NOT EXISTS (SELECT * FROM [Groups] WHERE [GrpNo]=4)
 INSERT [Groups] ([GrpNo],[Name])
 VALUES (4, 'Hot Drinks')
--->GO
 IF NOT EXISTS (SELECT * FROM [Groups] WHERE [GrpNo]=5)
 INSERT [Groups] ([GrpNo],[Name])
 VALUES (5, 'Food')
--->GO
 IF NOT EXISTS (SELECT * FROM [Groups] WHERE [GrpNo]=6)
 INSERT [Groups] ([GrpNo],[Name])
 VALUES (6, 'Desserts')
--->GO
 IF NOT EXISTS (SELECT * FROM [Groups] WHERE [GrpNo]=7)
 INSERT [Groups] ([GrpNo],[Name])
 VALUES (7, 'Leisure')
--->GO

-- Departments.
 IF NOT EXISTS (SELECT * FROM [Depts] WHERE [DptNo]=1)
 INSERT [Depts] ([DptNo],[GrpNo],[Name],[Tickets],[QtyDP],[ValNeg],[NonTurnover],[SpecimenLearnPLU],[TicketsMode])
 VALUES (1, 1, 'Draught', 0, 0, 0, 0, 0, 0)
--->GO
 IF NOT EXISTS (SELECT * FROM [Depts] WHERE [DptNo]=2)
 INSERT [Depts] ([DptNo],[GrpNo],[Name],[Tickets],[QtyDP],[ValNeg],[NonTurnover],[SpecimenLearnPLU],[TicketsMode])
 VALUES (2, 1, 'Bottles', 0, 0, 0, 0, 0, 0)
--->GO
 IF NOT EXISTS (SELECT * FROM [Depts] WHERE [DptNo]=3)
 INSERT [Depts] ([DptNo],[GrpNo],[Name],[Tickets],[QtyDP],[ValNeg],[NonTurnover],[SpecimenLearnPLU],[TicketsMode])
 VALUES (3, 2, 'Wine', 0, 0, 0, 0, 0, 0)
--->GO
 IF NOT EXISTS (SELECT * FROM [Depts] WHERE [DptNo]=4)
 INSERT [Depts] ([DptNo],[GrpNo],[Name],[Tickets],[QtyDP],[ValNeg],[NonTurnover],[SpecimenLearnPLU],[TicketsMode])
 VALUES (4, 2, 'Spirits', 0, 0, 0, 0, 0, 0)
--->GO
 IF NOT EXISTS (SELECT * FROM [Depts] WHERE [DptNo]=5)
 INSERT [Depts] ([DptNo],[GrpNo],[Name],[Tickets],[QtyDP],[ValNeg],[NonTurnover],[SpecimenLearnPLU],[TicketsMode])
 VALUES (5, 3, 'Soft Drinks', 0, 0, 0, 0, 0, 0)
--->GO
 IF NOT EXISTS (SELECT * FROM [Depts] WHERE [DptNo]=6)
 INSERT [Depts] ([DptNo],[GrpNo],[Name],[Tickets],[QtyDP],[ValNeg],[NonTurnover],[SpecimenLearnPLU],[TicketsMode])
 VALUES (6, 4, 'Hot Drinks', 0, 0, 0, 0, 0, 0)
--->GO
 IF NOT EXISTS (SELECT * FROM [Depts] WHERE [DptNo]=7)
 INSERT [Depts] ([DptNo],[GrpNo],[Name],[Tickets],[QtyDP],[ValNeg],[NonTurnover],[SpecimenLearnPLU],[TicketsMode])
 VALUES (7, 5, 'Starters and Sides', 0, 0, 0, 0, 0, 0)
--->GO
 IF NOT EXISTS (SELECT * FROM [Depts] WHERE [DptNo]=8)
 INSERT [Depts] ([DptNo],[GrpNo],[Name],[Tickets],[QtyDP],[ValNeg],[NonTurnover],[SpecimenLearnPLU],[TicketsMode])
 VALUES (8, 5, 'Mains', 0, 0, 0, 0, 0, 0)
--->GO
 IF NOT EXISTS (SELECT * FROM [Depts] WHERE [DptNo]=9)
 INSERT [Depts] ([DptNo],[GrpNo],[Name],[Tickets],[QtyDP],[ValNeg],[NonTurnover],[SpecimenLearnPLU],[TicketsMode])
 VALUES (9, 6, 'Desserts', 0, 0, 0, 0, 0, 0)
--->GO
 IF NOT EXISTS (SELECT * FROM [Depts] WHERE [DptNo]=10)
 INSERT [Depts] ([DptNo],[GrpNo],[Name],[Tickets],[QtyDP],[ValNeg],[NonTurnover],[SpecimenLearnPLU],[TicketsMode])
 VALUES (10, 7, 'Entries', 0, 0, 0, 0, 0, 0)
--->GO

-- Products: price band 1, VAT rate A, preset price; food and desserts print in the kitchen.
 IF NOT EXISTS (SELECT * FROM [Products] WHERE [PLU]=1001)
 INSERT [Products] ([PLU],[Description],[Price1],[Dept],[VAT],[ProdType],[ProdCat],[PriceType],[Dsp1])
 VALUES (1001, 'Pint of Lager', 5.2, 1, 'A', 0, 1, 2, 0)
--->GO
 IF NOT EXISTS (SELECT * FROM [Products] WHERE [PLU]=1002)
 INSERT [Products] ([PLU],[Description],[Price1],[Dept],[VAT],[ProdType],[ProdCat],[PriceType],[Dsp1])
 VALUES (1002, 'Pint of Bitter', 4.8, 1, 'A', 0, 1, 2, 0)
--->GO
 IF NOT EXISTS (SELECT * FROM [Products] WHERE [PLU]=1003)
 INSERT [Products] ([PLU],[Description],[Price1],[Dept],[VAT],[ProdType],[ProdCat],[PriceType],[Dsp1])
 VALUES (1003, 'Pint of Stout', 5.4, 1, 'A', 0, 1, 2, 0)
--->GO
 IF NOT EXISTS (SELECT * FROM [Products] WHERE [PLU]=1004)
 INSERT [Products] ([PLU],[Description],[Price1],[Dept],[VAT],[ProdType],[ProdCat],[PriceType],[Dsp1])
 VALUES (1004, 'Pint of Cider', 5, 1, 'A', 0, 1, 2, 0)
--->GO
 IF NOT EXISTS (SELECT * FROM [Products] WHERE [PLU]=1005)
 INSERT [Products] ([PLU],[Description],[Price1],[Dept],[VAT],[ProdType],[ProdCat],[PriceType],[Dsp1])
 VALUES (1005, 'Half of Lager', 2.7, 1, 'A', 0, 1, 2, 0)
--->GO
 IF NOT EXISTS (SELECT * FROM [Products] WHERE [PLU]=1011)
 INSERT [Products] ([PLU],[Description],[Price1],[Dept],[VAT],[ProdType],[ProdCat],[PriceType],[Dsp1])
 VALUES (1011, 'Bottled Lager', 4.5, 2, 'A', 0, 1, 2, 0)
--->GO
 IF NOT EXISTS (SELECT * FROM [Products] WHERE [PLU]=1012)
 INSERT [Products] ([PLU],[Description],[Price1],[Dept],[VAT],[ProdType],[ProdCat],[PriceType],[Dsp1])
 VALUES (1012, 'Bottled Pale Ale', 4.9, 2, 'A', 0, 1, 2, 0)
--->GO
 IF NOT EXISTS (SELECT * FROM [Products] WHERE [PLU]=1013)
 INSERT [Products] ([PLU],[Description],[Price1],[Dept],[VAT],[ProdType],[ProdCat],[PriceType],[Dsp1])
 VALUES (1013, 'Bottled Cider', 4.7, 2, 'A', 0, 1, 2, 0)
--->GO
 IF NOT EXISTS (SELECT * FROM [Products] WHERE [PLU]=1021)
 INSERT [Products] ([PLU],[Description],[Price1],[Dept],[VAT],[ProdType],[ProdCat],[PriceType],[Dsp1])
 VALUES (1021, 'House Red 175ml', 6, 3, 'A', 0, 1, 2, 0)
--->GO
 IF NOT EXISTS (SELECT * FROM [Products] WHERE [PLU]=1022)
 INSERT [Products] ([PLU],[Description],[Price1],[Dept],[VAT],[ProdType],[ProdCat],[PriceType],[Dsp1])
 VALUES (1022, 'House White 175ml', 6, 3, 'A', 0, 1, 2, 0)
--->GO
 IF NOT EXISTS (SELECT * FROM [Products] WHERE [PLU]=1023)
 INSERT [Products] ([PLU],[Description],[Price1],[Dept],[VAT],[ProdType],[ProdCat],[PriceType],[Dsp1])
 VALUES (1023, 'Rose 175ml', 6.2, 3, 'A', 0, 1, 2, 0)
--->GO
 IF NOT EXISTS (SELECT * FROM [Products] WHERE [PLU]=1024)
 INSERT [Products] ([PLU],[Description],[Price1],[Dept],[VAT],[ProdType],[ProdCat],[PriceType],[Dsp1])
 VALUES (1024, 'Prosecco 125ml', 7, 3, 'A', 0, 1, 2, 0)
--->GO
 IF NOT EXISTS (SELECT * FROM [Products] WHERE [PLU]=1025)
 INSERT [Products] ([PLU],[Description],[Price1],[Dept],[VAT],[ProdType],[ProdCat],[PriceType],[Dsp1])
 VALUES (1025, 'House Red Bottle', 22, 3, 'A', 0, 1, 2, 0)
--->GO
 IF NOT EXISTS (SELECT * FROM [Products] WHERE [PLU]=1031)
 INSERT [Products] ([PLU],[Description],[Price1],[Dept],[VAT],[ProdType],[ProdCat],[PriceType],[Dsp1])
 VALUES (1031, 'Gin 25ml', 4.2, 4, 'A', 0, 1, 2, 0)
--->GO
 IF NOT EXISTS (SELECT * FROM [Products] WHERE [PLU]=1032)
 INSERT [Products] ([PLU],[Description],[Price1],[Dept],[VAT],[ProdType],[ProdCat],[PriceType],[Dsp1])
 VALUES (1032, 'Vodka 25ml', 4, 4, 'A', 0, 1, 2, 0)
--->GO
 IF NOT EXISTS (SELECT * FROM [Products] WHERE [PLU]=1033)
 INSERT [Products] ([PLU],[Description],[Price1],[Dept],[VAT],[ProdType],[ProdCat],[PriceType],[Dsp1])
 VALUES (1033, 'Whisky 25ml', 4.5, 4, 'A', 0, 1, 2, 0)
--->GO
 IF NOT EXISTS (SELECT * FROM [Products] WHERE [PLU]=1034)
 INSERT [Products] ([PLU],[Description],[Price1],[Dept],[VAT],[ProdType],[ProdCat],[PriceType],[Dsp1])
 VALUES (1034, 'Rum 25ml', 4, 4, 'A', 0, 1, 2, 0)
--->GO
 IF NOT EXISTS (SELECT * FROM [Products] WHERE [PLU]=1041)
 INSERT [Products] ([PLU],[Description],[Price1],[Dept],[VAT],[ProdType],[ProdCat],[PriceType],[Dsp1])
 VALUES (1041, 'Cola', 2.8, 5, 'A', 0, 1, 2, 0)
--->GO
 IF NOT EXISTS (SELECT * FROM [Products] WHERE [PLU]=1042)
 INSERT [Products] ([PLU],[Description],[Price1],[Dept],[VAT],[ProdType],[ProdCat],[PriceType],[Dsp1])
 VALUES (1042, 'Lemonade', 2.6, 5, 'A', 0, 1, 2, 0)
--->GO
 IF NOT EXISTS (SELECT * FROM [Products] WHERE [PLU]=1043)
 INSERT [Products] ([PLU],[Description],[Price1],[Dept],[VAT],[ProdType],[ProdCat],[PriceType],[Dsp1])
 VALUES (1043, 'Orange Juice', 3, 5, 'A', 0, 1, 2, 0)
--->GO
 IF NOT EXISTS (SELECT * FROM [Products] WHERE [PLU]=1044)
 INSERT [Products] ([PLU],[Description],[Price1],[Dept],[VAT],[ProdType],[ProdCat],[PriceType],[Dsp1])
 VALUES (1044, 'Still Water', 2.2, 5, 'A', 0, 1, 2, 0)
--->GO
 IF NOT EXISTS (SELECT * FROM [Products] WHERE [PLU]=1045)
 INSERT [Products] ([PLU],[Description],[Price1],[Dept],[VAT],[ProdType],[ProdCat],[PriceType],[Dsp1])
 VALUES (1045, 'Sparkling Water', 2.4, 5, 'A', 0, 1, 2, 0)
--->GO
 IF NOT EXISTS (SELECT * FROM [Products] WHERE [PLU]=1051)
 INSERT [Products] ([PLU],[Description],[Price1],[Dept],[VAT],[ProdType],[ProdCat],[PriceType],[Dsp1])
 VALUES (1051, 'Espresso', 2.2, 6, 'A', 0, 1, 2, 0)
--->GO
 IF NOT EXISTS (SELECT * FROM [Products] WHERE [PLU]=1052)
 INSERT [Products] ([PLU],[Description],[Price1],[Dept],[VAT],[ProdType],[ProdCat],[PriceType],[Dsp1])
 VALUES (1052, 'Cappuccino', 3.2, 6, 'A', 0, 1, 2, 0)
--->GO
 IF NOT EXISTS (SELECT * FROM [Products] WHERE [PLU]=1053)
 INSERT [Products] ([PLU],[Description],[Price1],[Dept],[VAT],[ProdType],[ProdCat],[PriceType],[Dsp1])
 VALUES (1053, 'Latte', 3.3, 6, 'A', 0, 1, 2, 0)
--->GO
 IF NOT EXISTS (SELECT * FROM [Products] WHERE [PLU]=1054)
 INSERT [Products] ([PLU],[Description],[Price1],[Dept],[VAT],[ProdType],[ProdCat],[PriceType],[Dsp1])
 VALUES (1054, 'Pot of Tea', 2.5, 6, 'A', 0, 1, 2, 0)
--->GO
 IF NOT EXISTS (SELECT * FROM [Products] WHERE [PLU]=1055)
 INSERT [Products] ([PLU],[Description],[Price1],[Dept],[VAT],[ProdType],[ProdCat],[PriceType],[Dsp1])
 VALUES (1055, 'Hot Chocolate', 3.4, 6, 'A', 0, 1, 2, 0)
--->GO
 IF NOT EXISTS (SELECT * FROM [Products] WHERE [PLU]=2001)
 INSERT [Products] ([PLU],[Description],[Price1],[Dept],[VAT],[ProdType],[ProdCat],[PriceType],[Dsp1])
 VALUES (2001, 'Soup of the Day', 6.5, 7, 'A', 0, 1, 2, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [Products] WHERE [PLU]=2002)
 INSERT [Products] ([PLU],[Description],[Price1],[Dept],[VAT],[ProdType],[ProdCat],[PriceType],[Dsp1])
 VALUES (2002, 'Garlic Bread', 4.9, 7, 'A', 0, 1, 2, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [Products] WHERE [PLU]=2003)
 INSERT [Products] ([PLU],[Description],[Price1],[Dept],[VAT],[ProdType],[ProdCat],[PriceType],[Dsp1])
 VALUES (2003, 'Prawn Cocktail', 7.5, 7, 'A', 0, 1, 2, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [Products] WHERE [PLU]=2004)
 INSERT [Products] ([PLU],[Description],[Price1],[Dept],[VAT],[ProdType],[ProdCat],[PriceType],[Dsp1])
 VALUES (2004, 'Chicken Wings', 7.9, 7, 'A', 0, 1, 2, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [Products] WHERE [PLU]=2005)
 INSERT [Products] ([PLU],[Description],[Price1],[Dept],[VAT],[ProdType],[ProdCat],[PriceType],[Dsp1])
 VALUES (2005, 'Fries', 3.9, 7, 'A', 0, 1, 2, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [Products] WHERE [PLU]=2006)
 INSERT [Products] ([PLU],[Description],[Price1],[Dept],[VAT],[ProdType],[ProdCat],[PriceType],[Dsp1])
 VALUES (2006, 'Side Salad', 3.5, 7, 'A', 0, 1, 2, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [Products] WHERE [PLU]=2011)
 INSERT [Products] ([PLU],[Description],[Price1],[Dept],[VAT],[ProdType],[ProdCat],[PriceType],[Dsp1])
 VALUES (2011, 'Fish and Chips', 15.5, 8, 'A', 0, 1, 2, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [Products] WHERE [PLU]=2012)
 INSERT [Products] ([PLU],[Description],[Price1],[Dept],[VAT],[ProdType],[ProdCat],[PriceType],[Dsp1])
 VALUES (2012, 'Beef Burger', 14.9, 8, 'A', 0, 1, 2, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [Products] WHERE [PLU]=2013)
 INSERT [Products] ([PLU],[Description],[Price1],[Dept],[VAT],[ProdType],[ProdCat],[PriceType],[Dsp1])
 VALUES (2013, 'Sirloin Steak', 24, 8, 'A', 0, 1, 2, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [Products] WHERE [PLU]=2014)
 INSERT [Products] ([PLU],[Description],[Price1],[Dept],[VAT],[ProdType],[ProdCat],[PriceType],[Dsp1])
 VALUES (2014, 'Chicken Caesar Salad', 13.5, 8, 'A', 0, 1, 2, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [Products] WHERE [PLU]=2015)
 INSERT [Products] ([PLU],[Description],[Price1],[Dept],[VAT],[ProdType],[ProdCat],[PriceType],[Dsp1])
 VALUES (2015, 'Mushroom Risotto', 13.9, 8, 'A', 0, 1, 2, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [Products] WHERE [PLU]=2016)
 INSERT [Products] ([PLU],[Description],[Price1],[Dept],[VAT],[ProdType],[ProdCat],[PriceType],[Dsp1])
 VALUES (2016, 'Margherita Pizza', 11.5, 8, 'A', 0, 1, 2, 1)
--->GO
-- An open-price dish: its price is asked and confirmed at each sale.
 IF NOT EXISTS (SELECT * FROM [Products] WHERE [PLU]=2020)
 INSERT [Products] ([PLU],[Description],[Price1],[Dept],[VAT],[ProdType],[ProdCat],[PriceType],[Dsp1])
 VALUES (2020, 'Open Food', 0, 8, 'A', 0, 1, 0, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [Products] WHERE [PLU]=3001)
 INSERT [Products] ([PLU],[Description],[Price1],[Dept],[VAT],[ProdType],[ProdCat],[PriceType],[Dsp1])
 VALUES (3001, 'Sticky Toffee Pudding', 6.9, 9, 'A', 0, 1, 2, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [Products] WHERE [PLU]=3002)
 INSERT [Products] ([PLU],[Description],[Price1],[Dept],[VAT],[ProdType],[ProdCat],[PriceType],[Dsp1])
 VALUES (3002, 'Chocolate Brownie', 6.5, 9, 'A', 0, 1, 2, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [Products] WHERE [PLU]=3003)
 INSERT [Products] ([PLU],[Description],[Price1],[Dept],[VAT],[ProdType],[ProdCat],[PriceType],[Dsp1])
 VALUES (3003, 'Apple Crumble', 6.5, 9, 'A', 0, 1, 2, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [Products] WHERE [PLU]=3004)
 INSERT [Products] ([PLU],[Description],[Price1],[Dept],[VAT],[ProdType],[ProdCat],[PriceType],[Dsp1])
 VALUES (3004, 'Cheesecake', 6.9, 9, 'A', 0, 1, 2, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [Products] WHERE [PLU]=3005)
 INSERT [Products] ([PLU],[Description],[Price1],[Dept],[VAT],[ProdType],[ProdCat],[PriceType],[Dsp1])
 VALUES (3005, 'Ice Cream', 5.5, 9, 'A', 0, 1, 2, 1)
--->GO

-- The leisure club's entries (the membership check-in's groups in the till's settings file: a child's
-- entry up to 16 paid, or free for 5 points; an adult's paid, or free for 10 points).
 IF NOT EXISTS (SELECT * FROM [Products] WHERE [PLU]=1901)
 INSERT [Products] ([PLU],[Description],[Price1],[Dept],[VAT],[ProdType],[ProdCat],[PriceType],[Dsp1])
 VALUES (1901, 'Child entry', 4.5, 10, 'A', 0, 1, 2, 0)
--->GO
 IF NOT EXISTS (SELECT * FROM [Products] WHERE [PLU]=1902)
 INSERT [Products] ([PLU],[Description],[Price1],[Dept],[VAT],[ProdType],[ProdCat],[PriceType],[Dsp1])
 VALUES (1902, 'Child entry free', 0, 10, 'A', 0, 1, 2, 0)
--->GO
 IF NOT EXISTS (SELECT * FROM [Products] WHERE [PLU]=1903)
 INSERT [Products] ([PLU],[Description],[Price1],[Dept],[VAT],[ProdType],[ProdCat],[PriceType],[Dsp1])
 VALUES (1903, 'Adult entry', 9, 10, 'A', 0, 1, 2, 0)
--->GO
 IF NOT EXISTS (SELECT * FROM [Products] WHERE [PLU]=1904)
 INSERT [Products] ([PLU],[Description],[Price1],[Dept],[VAT],[ProdType],[ProdCat],[PriceType],[Dsp1])
 VALUES (1904, 'Adult entry free', 0, 10, 'A', 0, 1, 2, 0)
--->GO

-- Barcodes of the bottled drinks (EAN-13).
 IF NOT EXISTS (SELECT * FROM [Barcodes] WHERE [Barcode]='5012345000114')
 INSERT [Barcodes] ([PLU],[Barcode])
 VALUES (1011, '5012345000114')
--->GO
 IF NOT EXISTS (SELECT * FROM [Barcodes] WHERE [Barcode]='5012345000121')
 INSERT [Barcodes] ([PLU],[Barcode])
 VALUES (1012, '5012345000121')
--->GO
 IF NOT EXISTS (SELECT * FROM [Barcodes] WHERE [Barcode]='5012345000138')
 INSERT [Barcodes] ([PLU],[Barcode])
 VALUES (1013, '5012345000138')
--->GO
 IF NOT EXISTS (SELECT * FROM [Barcodes] WHERE [Barcode]='5012345000411')
 INSERT [Barcodes] ([PLU],[Barcode])
 VALUES (1041, '5012345000411')
--->GO
 IF NOT EXISTS (SELECT * FROM [Barcodes] WHERE [Barcode]='5012345000442')
 INSERT [Barcodes] ([PLU],[Barcode])
 VALUES (1044, '5012345000442')
--->GO
 IF NOT EXISTS (SELECT * FROM [Barcodes] WHERE [Barcode]='5012345000459')
 INSERT [Barcodes] ([PLU],[Barcode])
 VALUES (1045, '5012345000459')
--->GO

-- Payment methods beside 1 Cash.
 IF NOT EXISTS (SELECT * FROM [PayMeths] WHERE [PymNo]=2)
 INSERT [PayMeths] ([PymNo],[Name],[Tender],[OverTender],[Change],[Drawer],[Eft],[NonBank],[PayText],[FuncNo],[InDrawer],[WithCashLimitDrawer],[PaymentType])
 VALUES (2, 'Card', 1, 0, 0, 0, 1, 0, 'Card payment', 19, 0, 0, 9)
--->GO
 IF NOT EXISTS (SELECT * FROM [PayMeths] WHERE [PymNo]=3)
 INSERT [PayMeths] ([PymNo],[Name],[Tender],[OverTender],[Change],[Drawer],[Eft],[NonBank],[PayText],[FuncNo],[InDrawer],[WithCashLimitDrawer])
 VALUES (3, 'Voucher', 1, 1, 0, 1, 0, 1, 'Gift voucher', 20, 1, 0)
--->GO
 IF NOT EXISTS (SELECT * FROM [PayMeths] WHERE [PymNo]=5)
 INSERT [PayMeths] ([PymNo],[Name],[Tender],[OverTender],[Change],[Drawer],[Eft],[NonBank],[PayText],[FuncNo],[InDrawer],[WithCashLimitDrawer],[PaymentType])
 VALUES (5, 'Room', 1, 0, 0, 0, 0, 1, 'Charged to room', 0, 0, 0, 4)
--->GO
 IF NOT EXISTS (SELECT * FROM [PayMeths] WHERE [PymNo]=6)
 INSERT [PayMeths] ([PymNo],[Name],[Tender],[OverTender],[Change],[Drawer],[Eft],[NonBank],[PayText],[FuncNo],[InDrawer],[WithCashLimitDrawer],[PaymentType])
 VALUES (6, 'Account', 1, 0, 0, 0, 0, 1, 'Canteen account', 0, 0, 0, 6)
--->GO
 IF NOT EXISTS (SELECT * FROM [PayMeths] WHERE [PymNo]=7)
 INSERT [PayMeths] ([PymNo],[Name],[Tender],[OverTender],[Change],[Drawer],[Eft],[NonBank],[PayText],[FuncNo],[InDrawer],[WithCashLimitDrawer],[PaymentType])
 VALUES (7, 'On Account', 1, 0, 0, 0, 0, 1, 'Charged to account', 0, 0, 0, 10)
--->GO

-- Servers: a manager with the password 1234 (a server typed in without a password cannot authorise
-- the management logon) and two staff without passwords, who log on with their server keys.
 IF NOT EXISTS (SELECT * FROM [Servers] WHERE [SrvNo]=1)
 INSERT [Servers] ([SrvNo],[Name],[Auth],[Password],[Drawer])
 VALUES (1, 'Manager', 9, 1234, 0)
--->GO
 IF NOT EXISTS (SELECT * FROM [Servers] WHERE [SrvNo]=2)
 INSERT [Servers] ([SrvNo],[Name],[Auth],[Password],[Drawer])
 VALUES (2, 'Anna', 1, 0, 0)
--->GO
 IF NOT EXISTS (SELECT * FROM [Servers] WHERE [SrvNo]=3)
 INSERT [Servers] ([SrvNo],[Name],[Auth],[Password],[Drawer])
 VALUES (3, 'Tom', 1, 0, 0)
--->GO

-- The server keys of both tills: preset n is server n.
 IF NOT EXISTS (SELECT * FROM [PresetSrvrs] WHERE [TillNo]=1 AND [Preset]=1)
 INSERT [PresetSrvrs] ([TillNo],[Preset],[SrvNo])
 VALUES (1, 1, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [PresetSrvrs] WHERE [TillNo]=1 AND [Preset]=2)
 INSERT [PresetSrvrs] ([TillNo],[Preset],[SrvNo])
 VALUES (1, 2, 2)
--->GO
 IF NOT EXISTS (SELECT * FROM [PresetSrvrs] WHERE [TillNo]=1 AND [Preset]=3)
 INSERT [PresetSrvrs] ([TillNo],[Preset],[SrvNo])
 VALUES (1, 3, 3)
--->GO
 IF NOT EXISTS (SELECT * FROM [PresetSrvrs] WHERE [TillNo]=2 AND [Preset]=1)
 INSERT [PresetSrvrs] ([TillNo],[Preset],[SrvNo])
 VALUES (2, 1, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [PresetSrvrs] WHERE [TillNo]=2 AND [Preset]=2)
 INSERT [PresetSrvrs] ([TillNo],[Preset],[SrvNo])
 VALUES (2, 2, 2)
--->GO
 IF NOT EXISTS (SELECT * FROM [PresetSrvrs] WHERE [TillNo]=2 AND [Preset]=3)
 INSERT [PresetSrvrs] ([TillNo],[Preset],[SrvNo])
 VALUES (2, 3, 3)
--->GO

-- Tables: ten inside, two on the terrace.
 IF NOT EXISTS (SELECT * FROM [Tables] WHERE [TblNo]=1)
 INSERT [Tables] ([TblNo],[Name],[Account])
 VALUES (1, 'Table 1', 0)
--->GO
 IF NOT EXISTS (SELECT * FROM [Tables] WHERE [TblNo]=2)
 INSERT [Tables] ([TblNo],[Name],[Account])
 VALUES (2, 'Table 2', 0)
--->GO
 IF NOT EXISTS (SELECT * FROM [Tables] WHERE [TblNo]=3)
 INSERT [Tables] ([TblNo],[Name],[Account])
 VALUES (3, 'Table 3', 0)
--->GO
 IF NOT EXISTS (SELECT * FROM [Tables] WHERE [TblNo]=4)
 INSERT [Tables] ([TblNo],[Name],[Account])
 VALUES (4, 'Table 4', 0)
--->GO
 IF NOT EXISTS (SELECT * FROM [Tables] WHERE [TblNo]=5)
 INSERT [Tables] ([TblNo],[Name],[Account])
 VALUES (5, 'Table 5', 0)
--->GO
 IF NOT EXISTS (SELECT * FROM [Tables] WHERE [TblNo]=6)
 INSERT [Tables] ([TblNo],[Name],[Account])
 VALUES (6, 'Table 6', 0)
--->GO
 IF NOT EXISTS (SELECT * FROM [Tables] WHERE [TblNo]=7)
 INSERT [Tables] ([TblNo],[Name],[Account])
 VALUES (7, 'Table 7', 0)
--->GO
 IF NOT EXISTS (SELECT * FROM [Tables] WHERE [TblNo]=8)
 INSERT [Tables] ([TblNo],[Name],[Account])
 VALUES (8, 'Table 8', 0)
--->GO
 IF NOT EXISTS (SELECT * FROM [Tables] WHERE [TblNo]=9)
 INSERT [Tables] ([TblNo],[Name],[Account])
 VALUES (9, 'Table 9', 0)
--->GO
 IF NOT EXISTS (SELECT * FROM [Tables] WHERE [TblNo]=10)
 INSERT [Tables] ([TblNo],[Name],[Account])
 VALUES (10, 'Table 10', 0)
--->GO
 IF NOT EXISTS (SELECT * FROM [Tables] WHERE [TblNo]=11)
 INSERT [Tables] ([TblNo],[Name],[Account])
 VALUES (11, 'Terrace 1', 0)
--->GO
 IF NOT EXISTS (SELECT * FROM [Tables] WHERE [TblNo]=12)
 INSERT [Tables] ([TblNo],[Name],[Account])
 VALUES (12, 'Terrace 2', 0)
--->GO

-- The table area the set-up made holds the twelve tables.
 UPDATE [TableAreas] SET [AreaName]='Restaurant', [TblnoLo]=1, [TblnoHi]=12 WHERE [AreaID]=1 AND [AreaName]=''
--->GO

-- Key lists of screen mode 1.
-- List 10: the product keys, 5 rows of 6 keys, page 1 bar, page 2 kitchen, page 3 coffee and desserts.
-- List 11: functions while trading (page 2: the transaction history); list 12: logged off (server keys); list 13: payment.
 IF NOT EXISTS (SELECT * FROM [ListHdrs] WHERE [ListNo]=10)
 INSERT [ListHdrs] ([ListNo],[Description],[Rows],[Cols],[NPages],[Staydown],[Link],[SelMin],[SelMax],[ScrNo],[Location],[ListType])
 VALUES (10, 'Menu', 5, 6, 3, 0, 0, 0, 1, 1, 'L', 0)
--->GO
 IF NOT EXISTS (SELECT * FROM [ListHdrs] WHERE [ListNo]=11)
 INSERT [ListHdrs] ([ListNo],[Description],[Rows],[Cols],[NPages],[Staydown],[Link],[SelMin],[SelMax],[ScrNo],[Location],[ListType])
 VALUES (11, 'Trading', 5, 3, 3, 0, 0, 0, 1, 1, 'F', 0)
--->GO
 IF NOT EXISTS (SELECT * FROM [ListHdrs] WHERE [ListNo]=12)
 INSERT [ListHdrs] ([ListNo],[Description],[Rows],[Cols],[NPages],[Staydown],[Link],[SelMin],[SelMax],[ScrNo],[Location],[ListType])
 VALUES (12, 'Logged off', 5, 3, 1, 0, 0, 0, 1, 1, 'F', 0)
--->GO
 IF NOT EXISTS (SELECT * FROM [ListHdrs] WHERE [ListNo]=13)
 INSERT [ListHdrs] ([ListNo],[Description],[Rows],[Cols],[NPages],[Staydown],[Link],[SelMin],[SelMax],[ScrNo],[Location],[ListType])
 VALUES (13, 'Payment', 5, 3, 2, 0, 0, 0, 1, 1, 'F', 0)
--->GO
-- List 14: the active tables of the restaurant area (tables 1 to 12), each key showing its table's server, level
-- and balance (the template's fourth key "BALANCE") and switching to the table; reached by "Tables" on list 11.
 IF NOT EXISTS (SELECT * FROM [ListHdrs] WHERE [ListNo]=14)
 INSERT [ListHdrs] ([ListNo],[Description],[Rows],[Cols],[NPages],[Staydown],[Link],[SelMin],[SelMax],[ScrNo],[Location],[ListType],[TableArea],[TableNoLo],[TableNoHi])
 VALUES (14, 'Active tables', 5, 6, 1, 0, 0, 0, 1, 1, 'L', 2, 1, 1, 12)
--->GO
 IF NOT EXISTS (SELECT * FROM [ListItems] WHERE [ListNo]=14 AND [PageNo]=1 AND [ItemNo]=1)
 INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],[Size])
 VALUES (14, 1, 1, 0, 0, '', 15, 9, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [ListItems] WHERE [ListNo]=14 AND [PageNo]=1 AND [ItemNo]=2)
 INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],[Size])
 VALUES (14, 1, 2, 0, 0, '', 15, 15, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [ListItems] WHERE [ListNo]=14 AND [PageNo]=1 AND [ItemNo]=3)
 INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],[Size])
 VALUES (14, 1, 3, 0, 0, '', 15, 9, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [ListItems] WHERE [ListNo]=14 AND [PageNo]=1 AND [ItemNo]=4)
 INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],[Size])
 VALUES (14, 1, 4, 0, 0, 'BALANCE', 15, 9, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [ListItems] WHERE [ListNo]=14 AND [PageNo]=1 AND [ItemNo]=5)
 INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],[Size])
 VALUES (14, 1, 5, 0, 0, '', 15, 9, 1)
--->GO

-- List 10, product keys: one row of keys per department.
 IF NOT EXISTS (SELECT * FROM [ListItems] WHERE [ListNo]=10 AND [PageNo]=1 AND [ItemNo]=1)
 INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],[Size])
 VALUES (10, 1, 1, 21, 1001, 'Pint of Lager', 15, 4, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [ListItems] WHERE [ListNo]=10 AND [PageNo]=1 AND [ItemNo]=2)
 INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],[Size])
 VALUES (10, 1, 2, 21, 1002, 'Pint of Bitter', 15, 4, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [ListItems] WHERE [ListNo]=10 AND [PageNo]=1 AND [ItemNo]=3)
 INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],[Size])
 VALUES (10, 1, 3, 21, 1003, 'Pint of Stout', 15, 4, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [ListItems] WHERE [ListNo]=10 AND [PageNo]=1 AND [ItemNo]=4)
 INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],[Size])
 VALUES (10, 1, 4, 21, 1004, 'Pint of Cider', 15, 4, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [ListItems] WHERE [ListNo]=10 AND [PageNo]=1 AND [ItemNo]=5)
 INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],[Size])
 VALUES (10, 1, 5, 21, 1005, 'Half of Lager', 15, 4, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [ListItems] WHERE [ListNo]=10 AND [PageNo]=1 AND [ItemNo]=7)
 INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],[Size])
 VALUES (10, 1, 7, 21, 1011, 'Bottled Lager', 15, 4, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [ListItems] WHERE [ListNo]=10 AND [PageNo]=1 AND [ItemNo]=8)
 INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],[Size])
 VALUES (10, 1, 8, 21, 1012, 'Bottled Pale Ale', 15, 4, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [ListItems] WHERE [ListNo]=10 AND [PageNo]=1 AND [ItemNo]=9)
 INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],[Size])
 VALUES (10, 1, 9, 21, 1013, 'Bottled Cider', 15, 4, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [ListItems] WHERE [ListNo]=10 AND [PageNo]=1 AND [ItemNo]=13)
 INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],[Size])
 VALUES (10, 1, 13, 21, 1021, 'House Red 175ml', 0, 8, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [ListItems] WHERE [ListNo]=10 AND [PageNo]=1 AND [ItemNo]=14)
 INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],[Size])
 VALUES (10, 1, 14, 21, 1022, 'House White 175ml', 0, 8, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [ListItems] WHERE [ListNo]=10 AND [PageNo]=1 AND [ItemNo]=15)
 INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],[Size])
 VALUES (10, 1, 15, 21, 1023, 'Rose 175ml', 0, 8, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [ListItems] WHERE [ListNo]=10 AND [PageNo]=1 AND [ItemNo]=16)
 INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],[Size])
 VALUES (10, 1, 16, 21, 1024, 'Prosecco 125ml', 0, 8, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [ListItems] WHERE [ListNo]=10 AND [PageNo]=1 AND [ItemNo]=17)
 INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],[Size])
 VALUES (10, 1, 17, 21, 1025, 'House Red Bottle', 0, 8, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [ListItems] WHERE [ListNo]=10 AND [PageNo]=1 AND [ItemNo]=19)
 INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],[Size])
 VALUES (10, 1, 19, 21, 1031, 'Gin 25ml', 0, 14, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [ListItems] WHERE [ListNo]=10 AND [PageNo]=1 AND [ItemNo]=20)
 INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],[Size])
 VALUES (10, 1, 20, 21, 1032, 'Vodka 25ml', 0, 14, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [ListItems] WHERE [ListNo]=10 AND [PageNo]=1 AND [ItemNo]=21)
 INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],[Size])
 VALUES (10, 1, 21, 21, 1033, 'Whisky 25ml', 0, 14, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [ListItems] WHERE [ListNo]=10 AND [PageNo]=1 AND [ItemNo]=22)
 INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],[Size])
 VALUES (10, 1, 22, 21, 1034, 'Rum 25ml', 0, 14, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [ListItems] WHERE [ListNo]=10 AND [PageNo]=1 AND [ItemNo]=25)
 INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],[Size])
 VALUES (10, 1, 25, 21, 1041, 'Cola', 15, 2, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [ListItems] WHERE [ListNo]=10 AND [PageNo]=1 AND [ItemNo]=26)
 INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],[Size])
 VALUES (10, 1, 26, 21, 1042, 'Lemonade', 15, 2, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [ListItems] WHERE [ListNo]=10 AND [PageNo]=1 AND [ItemNo]=27)
 INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],[Size])
 VALUES (10, 1, 27, 21, 1043, 'Orange Juice', 15, 2, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [ListItems] WHERE [ListNo]=10 AND [PageNo]=1 AND [ItemNo]=28)
 INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],[Size])
 VALUES (10, 1, 28, 21, 1044, 'Still Water', 15, 2, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [ListItems] WHERE [ListNo]=10 AND [PageNo]=1 AND [ItemNo]=29)
 INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],[Size])
 VALUES (10, 1, 29, 21, 1045, 'Sparkling Water', 15, 2, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [ListItems] WHERE [ListNo]=10 AND [PageNo]=2 AND [ItemNo]=1)
 INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],[Size])
 VALUES (10, 2, 1, 21, 2001, 'Soup of the Day', 15, 21, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [ListItems] WHERE [ListNo]=10 AND [PageNo]=2 AND [ItemNo]=2)
 INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],[Size])
 VALUES (10, 2, 2, 21, 2002, 'Garlic Bread', 15, 21, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [ListItems] WHERE [ListNo]=10 AND [PageNo]=2 AND [ItemNo]=3)
 INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],[Size])
 VALUES (10, 2, 3, 21, 2003, 'Prawn Cocktail', 15, 21, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [ListItems] WHERE [ListNo]=10 AND [PageNo]=2 AND [ItemNo]=4)
 INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],[Size])
 VALUES (10, 2, 4, 21, 2004, 'Chicken Wings', 15, 21, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [ListItems] WHERE [ListNo]=10 AND [PageNo]=2 AND [ItemNo]=5)
 INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],[Size])
 VALUES (10, 2, 5, 21, 2005, 'Fries', 15, 21, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [ListItems] WHERE [ListNo]=10 AND [PageNo]=2 AND [ItemNo]=6)
 INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],[Size])
 VALUES (10, 2, 6, 21, 2006, 'Side Salad', 15, 21, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [ListItems] WHERE [ListNo]=10 AND [PageNo]=2 AND [ItemNo]=7)
 INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],[Size])
 VALUES (10, 2, 7, 21, 2011, 'Fish and Chips', 15, 9, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [ListItems] WHERE [ListNo]=10 AND [PageNo]=2 AND [ItemNo]=8)
 INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],[Size])
 VALUES (10, 2, 8, 21, 2012, 'Beef Burger', 15, 9, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [ListItems] WHERE [ListNo]=10 AND [PageNo]=2 AND [ItemNo]=9)
 INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],[Size])
 VALUES (10, 2, 9, 21, 2013, 'Sirloin Steak', 15, 9, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [ListItems] WHERE [ListNo]=10 AND [PageNo]=2 AND [ItemNo]=10)
 INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],[Size])
 VALUES (10, 2, 10, 21, 2014, 'Chicken Caesar Salad', 15, 9, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [ListItems] WHERE [ListNo]=10 AND [PageNo]=2 AND [ItemNo]=11)
 INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],[Size])
 VALUES (10, 2, 11, 21, 2015, 'Mushroom Risotto', 15, 9, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [ListItems] WHERE [ListNo]=10 AND [PageNo]=2 AND [ItemNo]=12)
 INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],[Size])
 VALUES (10, 2, 12, 21, 2016, 'Margherita Pizza', 15, 9, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [ListItems] WHERE [ListNo]=10 AND [PageNo]=2 AND [ItemNo]=13)
 INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],[Size])
 VALUES (10, 2, 13, 21, 2020, 'Open Food', 15, 9, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [ListItems] WHERE [ListNo]=10 AND [PageNo]=3 AND [ItemNo]=1)
 INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],[Size])
 VALUES (10, 3, 1, 21, 1051, 'Espresso', 0, 6, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [ListItems] WHERE [ListNo]=10 AND [PageNo]=3 AND [ItemNo]=2)
 INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],[Size])
 VALUES (10, 3, 2, 21, 1052, 'Cappuccino', 0, 6, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [ListItems] WHERE [ListNo]=10 AND [PageNo]=3 AND [ItemNo]=3)
 INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],[Size])
 VALUES (10, 3, 3, 21, 1053, 'Latte', 0, 6, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [ListItems] WHERE [ListNo]=10 AND [PageNo]=3 AND [ItemNo]=4)
 INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],[Size])
 VALUES (10, 3, 4, 21, 1054, 'Pot of Tea', 0, 6, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [ListItems] WHERE [ListNo]=10 AND [PageNo]=3 AND [ItemNo]=5)
 INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],[Size])
 VALUES (10, 3, 5, 21, 1055, 'Hot Chocolate', 0, 6, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [ListItems] WHERE [ListNo]=10 AND [PageNo]=3 AND [ItemNo]=7)
 INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],[Size])
 VALUES (10, 3, 7, 21, 3001, 'Sticky Toffee Pudding', 0, 24, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [ListItems] WHERE [ListNo]=10 AND [PageNo]=3 AND [ItemNo]=8)
 INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],[Size])
 VALUES (10, 3, 8, 21, 3002, 'Chocolate Brownie', 0, 24, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [ListItems] WHERE [ListNo]=10 AND [PageNo]=3 AND [ItemNo]=9)
 INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],[Size])
 VALUES (10, 3, 9, 21, 3003, 'Apple Crumble', 0, 24, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [ListItems] WHERE [ListNo]=10 AND [PageNo]=3 AND [ItemNo]=10)
 INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],[Size])
 VALUES (10, 3, 10, 21, 3004, 'Cheesecake', 0, 24, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [ListItems] WHERE [ListNo]=10 AND [PageNo]=3 AND [ItemNo]=11)
 INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],[Size])
 VALUES (10, 3, 11, 21, 3005, 'Ice Cream', 0, 24, 1)
--->GO

-- List 11, trading functions (kind 1: function number; kind 2: payment method).
 IF NOT EXISTS (SELECT * FROM [ListItems] WHERE [ListNo]=11 AND [PageNo]=1 AND [ItemNo]=1)
 INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],[Size])
 VALUES (11, 1, 1, 1, 4, 'Quantity', 0, 14, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [ListItems] WHERE [ListNo]=11 AND [PageNo]=1 AND [ItemNo]=2)
 INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],[Size])
 VALUES (11, 1, 2, 1, 2, 'Table', 0, 14, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [ListItems] WHERE [ListNo]=11 AND [PageNo]=1 AND [ItemNo]=3)
 INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],[Size])
 VALUES (11, 1, 3, 1, 5, 'Subtotal', 0, 14, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [ListItems] WHERE [ListNo]=11 AND [PageNo]=1 AND [ItemNo]=4)
 INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],[Size])
 VALUES (11, 1, 4, 1, 11, 'Void Item', 0, 14, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [ListItems] WHERE [ListNo]=11 AND [PageNo]=1 AND [ItemNo]=5)
 INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],[Size])
 VALUES (11, 1, 5, 1, 13, 'Correct', 0, 14, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [ListItems] WHERE [ListNo]=11 AND [PageNo]=1 AND [ItemNo]=6)
 INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],[Size])
 VALUES (11, 1, 6, 1, 12, 'Void All', 0, 14, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [ListItems] WHERE [ListNo]=11 AND [PageNo]=1 AND [ItemNo]=7)
 INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],[Size])
 VALUES (11, 1, 7, 1, 7, 'Bill', 0, 14, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [ListItems] WHERE [ListNo]=11 AND [PageNo]=1 AND [ItemNo]=8)
 INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],[Size])
 VALUES (11, 1, 8, 1, 8, 'Release Table', 0, 14, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [ListItems] WHERE [ListNo]=11 AND [PageNo]=1 AND [ItemNo]=9)
 INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],[Size])
 VALUES (11, 1, 9, 1, 14, 'No Sale', 0, 14, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [ListItems] WHERE [ListNo]=11 AND [PageNo]=1 AND [ItemNo]=10)
 INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],[Size])
 VALUES (11, 1, 10, 1, 9, 'Clear', 0, 14, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [ListItems] WHERE [ListNo]=11 AND [PageNo]=1 AND [ItemNo]=11)
 INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],[Size])
 VALUES (11, 1, 11, 12, 14, 'Tables', 0, 14, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [ListItems] WHERE [ListNo]=11 AND [PageNo]=1 AND [ItemNo]=12)
 INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],[Size])
 VALUES (11, 1, 12, 1, 6, 'Receipt', 0, 14, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [ListItems] WHERE [ListNo]=11 AND [PageNo]=1 AND [ItemNo]=13)
 INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],[Size])
 VALUES (11, 1, 13, 2, 1, 'Cash', 15, 2, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [ListItems] WHERE [ListNo]=11 AND [PageNo]=1 AND [ItemNo]=14)
 INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],[Size])
 VALUES (11, 1, 14, 2, 2, 'Card', 15, 2, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [ListItems] WHERE [ListNo]=11 AND [PageNo]=1 AND [ItemNo]=15)
 INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],[Size])
 VALUES (11, 1, 15, 2, 3, 'Voucher', 15, 2, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [ListItems] WHERE [ListNo]=11 AND [PageNo]=2 AND [ItemNo]=1)
 INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],[Size])
 VALUES (11, 2, 1, 1, 96, 'History', 0, 14, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [ListItems] WHERE [ListNo]=11 AND [PageNo]=2 AND [ItemNo]=2)
 INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],[Size])
 VALUES (11, 2, 2, 1, 39, 'Refund', 0, 14, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [ListItems] WHERE [ListNo]=11 AND [PageNo]=2 AND [ItemNo]=3)
 INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],[Size])
 VALUES (11, 2, 3, 1, 77, 'Reports', 0, 14, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [ListItems] WHERE [ListNo]=11 AND [PageNo]=2 AND [ItemNo]=4)
 INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],[Size])
 VALUES (11, 2, 4, 1, 137, 'PLU Edit', 0, 14, 1)
--->GO
-- The user messages: the viewer (function 93) and the entry panel (94).
 IF NOT EXISTS (SELECT * FROM [ListItems] WHERE [ListNo]=11 AND [PageNo]=2 AND [ItemNo]=5)
 INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],[Size])
 VALUES (11, 2, 5, 1, 93, 'Messages', 0, 14, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [ListItems] WHERE [ListNo]=11 AND [PageNo]=2 AND [ItemNo]=6)
 INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],[Size])
 VALUES (11, 2, 6, 1, 94, 'Send Msg', 0, 14, 1)
--->GO
-- The price enquiry and override modes, kitchen printing held and sent, the split and the bookings.
 IF NOT EXISTS (SELECT * FROM [ListItems] WHERE [ListNo]=11 AND [PageNo]=2 AND [ItemNo]=7)
 INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],[Size])
 VALUES (11, 2, 7, 1, 53, 'Price Enq', 0, 14, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [ListItems] WHERE [ListNo]=11 AND [PageNo]=2 AND [ItemNo]=8)
 INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],[Size])
 VALUES (11, 2, 8, 1, 54, 'Price Ovr', 0, 14, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [ListItems] WHERE [ListNo]=11 AND [PageNo]=2 AND [ItemNo]=9)
 INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],[Size])
 VALUES (11, 2, 9, 1, 70, 'KP Hold', 0, 14, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [ListItems] WHERE [ListNo]=11 AND [PageNo]=2 AND [ItemNo]=10)
 INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],[Size])
 VALUES (11, 2, 10, 1, 71, 'KP Go', 0, 14, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [ListItems] WHERE [ListNo]=11 AND [PageNo]=2 AND [ItemNo]=11)
 INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],[Size])
 VALUES (11, 2, 11, 1, 38, 'Split', 0, 14, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [ListItems] WHERE [ListNo]=11 AND [PageNo]=2 AND [ItemNo]=12)
 INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],[Size])
 VALUES (11, 2, 12, 1, 122, 'Bookings', 0, 14, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [ListItems] WHERE [ListNo]=11 AND [PageNo]=2 AND [ItemNo]=13)
 INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],[Size])
 VALUES (11, 2, 13, 1, 59, 'Loyalty', 0, 14, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [ListItems] WHERE [ListNo]=11 AND [PageNo]=2 AND [ItemNo]=14)
 INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],[Size])
 VALUES (11, 2, 14, 1, 78, 'Card Info', 0, 14, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [ListItems] WHERE [ListNo]=11 AND [PageNo]=2 AND [ItemNo]=15)
 INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],[Size])
 VALUES (11, 2, 15, 1, 95, 'HH Files', 0, 14, 1)
--->GO
-- Page 3: the customer and account keys, VAT shift, the age check, the extended functions, the
-- automatic receipt, the gates, the printer till and wastage.
 IF NOT EXISTS (SELECT * FROM [ListItems] WHERE [ListNo]=11 AND [PageNo]=3 AND [ItemNo]=1)
 INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],[Size])
 VALUES (11, 3, 1, 1, 131, 'Customers', 0, 14, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [ListItems] WHERE [ListNo]=11 AND [PageNo]=3 AND [ItemNo]=2)
 INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],[Size])
 VALUES (11, 3, 2, 1, 132, 'Rcvd on A/C', 0, 14, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [ListItems] WHERE [ListNo]=11 AND [PageNo]=3 AND [ItemNo]=3)
 INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],[Size])
 VALUES (11, 3, 3, 1, 133, 'Account', 0, 14, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [ListItems] WHERE [ListNo]=11 AND [PageNo]=3 AND [ItemNo]=4)
 INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],[Size])
 VALUES (11, 3, 4, 1, 134, 'Room', 0, 14, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [ListItems] WHERE [ListNo]=11 AND [PageNo]=3 AND [ItemNo]=5)
 INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],[Size])
 VALUES (11, 3, 5, 1, 139, 'VAT Shift', 0, 14, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [ListItems] WHERE [ListNo]=11 AND [PageNo]=3 AND [ItemNo]=6)
 INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],[Size])
 VALUES (11, 3, 6, 1, 129, 'Age Check', 0, 14, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [ListItems] WHERE [ListNo]=11 AND [PageNo]=3 AND [ItemNo]=7)
 INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],[Size])
 VALUES (11, 3, 7, 1, 84, 'Extended', 0, 14, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [ListItems] WHERE [ListNo]=11 AND [PageNo]=3 AND [ItemNo]=8)
 INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],[Size])
 VALUES (11, 3, 8, 1, 34, 'Auto Receipt', 0, 14, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [ListItems] WHERE [ListNo]=11 AND [PageNo]=3 AND [ItemNo]=9)
 INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],[Size])
 VALUES (11, 3, 9, 1, 140, 'Gate', 0, 14, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [ListItems] WHERE [ListNo]=11 AND [PageNo]=3 AND [ItemNo]=10)
 INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],[Size])
 VALUES (11, 3, 10, 1, 146, 'Print Till', 0, 14, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [ListItems] WHERE [ListNo]=11 AND [PageNo]=3 AND [ItemNo]=11)
 INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],[Size])
 VALUES (11, 3, 11, 1, 98, 'Wastage', 0, 14, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [ListItems] WHERE [ListNo]=11 AND [PageNo]=3 AND [ItemNo]=12)
 INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],[Size])
 VALUES (11, 3, 12, 1, 101, 'Prod Info', 0, 14, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [ListItems] WHERE [ListNo]=11 AND [PageNo]=3 AND [ItemNo]=13)
 INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],[Size])
 VALUES (11, 3, 13, 1, 108, 'Time & Attendance', 0, 14, 1)
--->GO
-- List 12, logged off: server keys (kind 13: server preset) and the server number entry.
 IF NOT EXISTS (SELECT * FROM [ListItems] WHERE [ListNo]=12 AND [PageNo]=1 AND [ItemNo]=1)
 INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],[Size])
 VALUES (12, 1, 1, 13, 1, '', 0, 14, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [ListItems] WHERE [ListNo]=12 AND [PageNo]=1 AND [ItemNo]=2)
 INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],[Size])
 VALUES (12, 1, 2, 13, 2, '', 0, 14, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [ListItems] WHERE [ListNo]=12 AND [PageNo]=1 AND [ItemNo]=3)
 INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],[Size])
 VALUES (12, 1, 3, 13, 3, '', 0, 14, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [ListItems] WHERE [ListNo]=12 AND [PageNo]=1 AND [ItemNo]=4)
 INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],[Size])
 VALUES (12, 1, 4, 1, 1, 'Server No.', 0, 14, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [ListItems] WHERE [ListNo]=12 AND [PageNo]=1 AND [ItemNo]=5)
 INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],[Size])
 VALUES (12, 1, 5, 1, 93, 'Messages', 0, 14, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [ListItems] WHERE [ListNo]=12 AND [PageNo]=1 AND [ItemNo]=6)
 INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],[Size])
 VALUES (12, 1, 6, 1, 94, 'Send Msg', 0, 14, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [ListItems] WHERE [ListNo]=12 AND [PageNo]=1 AND [ItemNo]=7)
 INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],[Size])
 VALUES (12, 1, 7, 1, 110, 'Deposits', 0, 14, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [ListItems] WHERE [ListNo]=12 AND [PageNo]=1 AND [ItemNo]=8)
 INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],[Size])
 VALUES (12, 1, 8, 1, 109, 'Noticeboard', 0, 14, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [ListItems] WHERE [ListNo]=12 AND [PageNo]=1 AND [ItemNo]=9)
 INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],[Size])
 VALUES (12, 1, 9, 1, 108, 'Time & Attendance', 0, 14, 1)
--->GO
-- List 13, payment (page 2: the room charge).
 IF NOT EXISTS (SELECT * FROM [ListItems] WHERE [ListNo]=13 AND [PageNo]=2 AND [ItemNo]=1)
 INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],[Size])
 VALUES (13, 2, 1, 2, 5, 'Room', 15, 2, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [ListItems] WHERE [ListNo]=13 AND [PageNo]=1 AND [ItemNo]=1)
 INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],[Size])
 VALUES (13, 1, 1, 2, 1, 'Cash', 15, 2, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [ListItems] WHERE [ListNo]=13 AND [PageNo]=1 AND [ItemNo]=2)
 INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],[Size])
 VALUES (13, 1, 2, 2, 2, 'Card', 15, 2, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [ListItems] WHERE [ListNo]=13 AND [PageNo]=1 AND [ItemNo]=3)
 INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],[Size])
 VALUES (13, 1, 3, 2, 3, 'Voucher', 15, 2, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [ListItems] WHERE [ListNo]=13 AND [PageNo]=1 AND [ItemNo]=4)
 INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],[Size])
 VALUES (13, 1, 4, 1, 5, 'Subtotal', 0, 14, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [ListItems] WHERE [ListNo]=13 AND [PageNo]=1 AND [ItemNo]=5)
 INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],[Size])
 VALUES (13, 1, 5, 1, 9, 'Clear', 0, 14, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [ListItems] WHERE [ListNo]=13 AND [PageNo]=1 AND [ItemNo]=6)
 INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],[Size])
 VALUES (13, 1, 6, 1, 12, 'Void All', 0, 14, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [ListItems] WHERE [ListNo]=13 AND [PageNo]=1 AND [ItemNo]=7)
 INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],[Size])
 VALUES (13, 1, 7, 1, 7, 'Bill', 0, 14, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [ListItems] WHERE [ListNo]=13 AND [PageNo]=1 AND [ItemNo]=8)
 INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],[Size])
 VALUES (13, 1, 8, 1, 6, 'Receipt', 0, 14, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [ListItems] WHERE [ListNo]=13 AND [PageNo]=1 AND [ItemNo]=9)
 INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],[Size])
 VALUES (13, 1, 9, 2, 6, 'Account', 15, 2, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [ListItems] WHERE [ListNo]=13 AND [PageNo]=1 AND [ItemNo]=14)
 INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],[Size])
 VALUES (13, 1, 14, 1, 93, 'Messages', 0, 14, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [ListItems] WHERE [ListNo]=13 AND [PageNo]=1 AND [ItemNo]=10)
 INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],[Size])
 VALUES (13, 1, 10, 2, 7, 'On Account', 15, 2, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [ListItems] WHERE [ListNo]=13 AND [PageNo]=1 AND [ItemNo]=11)
 INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],[Size])
 VALUES (13, 1, 11, 1, 131, 'Customers', 0, 14, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [ListItems] WHERE [ListNo]=13 AND [PageNo]=1 AND [ItemNo]=12)
 INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],[Size])
 VALUES (13, 1, 12, 1, 139, 'VAT Shift', 0, 14, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [ListItems] WHERE [ListNo]=13 AND [PageNo]=1 AND [ItemNo]=13)
 INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],[Size])
 VALUES (13, 1, 13, 1, 129, 'Age Check', 0, 14, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [ListItems] WHERE [ListNo]=13 AND [PageNo]=1 AND [ItemNo]=15)
 INSERT [ListItems] ([ListNo],[PageNo],[ItemNo],[FuncType],[FuncValue],[ItemText],[Foreground],[Background],[Size])
 VALUES (13, 1, 15, 1, 110, 'Deposits', 0, 14, 1)
--->GO

-- Screen mode 1, the keyboard number of both tills. While nobody is logged on (logged-off style 2) the numeric pad
-- stands under the last paid order, with its total, payment and change, and the logon keys are list 12.
 IF NOT EXISTS (SELECT * FROM [ScreenModes] WHERE [ScrnNo]=1)
 INSERT [ScreenModes] ([ScrnNo],[Description],[ListTop],[FListLoggedOff],[FListTrading],[FListPayment],[ListFastBar],[ScreenStyle],[ListTopPayment],[ListLoggedOff],[ScreenStyleLoggedOff])
 VALUES (1, 'Bar and restaurant', 10, 12, 11, 13, 0, 1, 0, 12, 2)
--->GO

-- Printing: till 1 prints its receipts and reports on RECEIPT and its kitchen tickets on KITCHEN1, network printers of
-- the model of PRINTER.DEF on port 9100 of two loopback addresses; category 1 (every product) is in use.
 UPDATE [CfgTills] SET [PrRct]='00RECEIPT', [PrRpt]='00RECEIPT', [prDsp1]='00KITCHEN1', [VatRct]=1, [AutoRect]=1 WHERE [TillNo]=1
--->GO
 IF NOT EXISTS (SELECT * FROM [Printers] WHERE [TillNo]=1 AND [Name]='RECEIPT')
 INSERT [Printers] ([TillNo],[Name],[Active],[Port],[Type],[Link])
 VALUES (1, 'RECEIPT', 1, '127.0.0.2', 'TM-T88', 5)
--->GO
 IF NOT EXISTS (SELECT * FROM [Printers] WHERE [TillNo]=1 AND [Name]='KITCHEN1')
 INSERT [Printers] ([TillNo],[Name],[Active],[Port],[Type],[Link])
 VALUES (1, 'KITCHEN1', 1, '127.0.0.3', 'TM-T88', 5)
--->GO
 IF EXISTS (SELECT * FROM [SysValues] WHERE [FieldName]='Category' AND [FieldIndex]=2)
 UPDATE [SysValues] SET [iValue]=3, [sValue]='Orders' WHERE [FieldName]='Category' AND [FieldIndex]=2
 ELSE INSERT [SysValues] ([FieldName],[FieldIndex],[iValue],[fValue],[sValue]) VALUES ('Category', 2, 3, 0, 'Orders')
--->GO

-- Offer 1, "2 soft drinks for 5.00": two units of the Soft Drinks department (offer group 1) make one deal
-- line that takes the pair down to 5.00. The till writes the offer's product row (its deal lines' name).
 IF NOT EXISTS (SELECT * FROM [OfferGroups] WHERE [OfferGroupID]=1)
 INSERT [OfferGroups] ([OfferGroupID],[OfferGroupName]) VALUES (1, 'Soft drinks')
--->GO
 IF NOT EXISTS (SELECT * FROM [OfferGroupEntries] WHERE [OfferGroupID]=1)
 INSERT [OfferGroupEntries] ([OfferGroupID],[OfferGroupType],[ID]) VALUES (1, 2, 5)
--->GO
 IF NOT EXISTS (SELECT * FROM [MixMatchPlus] WHERE [MMNo]=1)
 INSERT [MixMatchPlus] ([MMNo],[Enable],[UseTP],[DateStart],[DateEnd],[MMAction],[MMParam1],[OfferGroupID1],[Count1],[Description])
 VALUES (1, 1, 0, '20000101', '99991231', 2, 500, 1, 2, '2 soft drinks for 5.00')
--->GO

-- Happy hour: time plan 1 of both tills permits promotion 4, 10 % off a subtotal, every day from 17:00 to
-- 19:00 only.
 IF NOT EXISTS (SELECT * FROM [Promos] WHERE [PromNo]=4)
 INSERT [Promos] ([PromNo],[Type],[pcValue],[mdValue],[Trip],[Description],[Usage]) VALUES (4, 0, 10, 0, 0, 'Happy hour', 3)
--->GO
 IF NOT EXISTS (SELECT * FROM [TimePlans] WHERE [PlanNo]=1)
 INSERT [TimePlans] ([PlanNo],[Name]) VALUES (1, 'Happy hour')
--->GO
 IF NOT EXISTS (SELECT * FROM [TimePlanEntrys] WHERE [PlanNo]=1 AND [EntryNo]=1)
 INSERT [TimePlanEntrys] ([PlanNo],[EntryNo],[Active],[Name],[Type],[Sunday],[Monday],[Tuesday],[Wednesday],[Thursday],[Friday],[Saturday],[StartHours],[StartMins],[EndHours],[EndMins],[IPam1])
 VALUES (1, 1, 1, 'Happy hour', 1, 1, 1, 1, 1, 1, 1, 1, 17, 0, 19, 0, 4)
--->GO
 UPDATE [CfgTills] SET [TimePlan]=1 WHERE [TillNo] IN (1, 2)
--->GO

-- Cash drawers: the demo's drawers are simulated and nobody closes them, so its tills do not wait for them.
 UPDATE [CfgTills] SET [DrawerWarnTime]=0, [DrawerWaitCloseTime]=0 WHERE [TillNo] IN (1, 2)
--->GO

-- Table status levels: each with its name and colours (palette numbers), shown on the floor plans.
 IF NOT EXISTS (SELECT * FROM [TableStatusLevels] WHERE [SchemeNo]=0 AND [LevelNo]=1)
 INSERT [TableStatusLevels] ([SchemeNo],[LevelNo],[Text],[ColourFore],[ColourBack],[Category])
 VALUES (0, 1, 'Seated', 0, 10, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [TableStatusLevels] WHERE [SchemeNo]=0 AND [LevelNo]=2)
 INSERT [TableStatusLevels] ([SchemeNo],[LevelNo],[Text],[ColourFore],[ColourBack],[Category])
 VALUES (0, 2, 'Ordered', 0, 14, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [TableStatusLevels] WHERE [SchemeNo]=0 AND [LevelNo]=3)
 INSERT [TableStatusLevels] ([SchemeNo],[LevelNo],[Text],[ColourFore],[ColourBack],[Category])
 VALUES (0, 3, 'Mains', 15, 9, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [TableStatusLevels] WHERE [SchemeNo]=0 AND [LevelNo]=4)
 INSERT [TableStatusLevels] ([SchemeNo],[LevelNo],[Text],[ColourFore],[ColourBack],[Category])
 VALUES (0, 4, 'Bill printed', 15, 13, 1)
--->GO
 IF NOT EXISTS (SELECT * FROM [TableStatusLevels] WHERE [SchemeNo]=0 AND [LevelNo]=5)
 INSERT [TableStatusLevels] ([SchemeNo],[LevelNo],[Text],[ColourFore],[ColourBack],[Category])
 VALUES (0, 5, 'Paid', 0, 7, 1)
--->GO

-- Table grouping: one group area over tables 1 to 12.
 IF NOT EXISTS (SELECT * FROM [TableGroupAreas] WHERE [AreaID]=1)
 INSERT [TableGroupAreas] ([AreaID],[AreaName],[AreaEnable],[TblnoLo],[TblnoHi]) VALUES (1, 'Restaurant', 1, 1, 12)
--->GO
 UPDATE [CfgSys] SET [TableGroupingEnable]=1
--->GO

-- Customers and their accounts: two customers (Ann Lee with a credit limit, an address and a telephone),
-- room 21 of the own room accounts; a customer card ("C" and four digits) names its customer at till 1,
-- whose receipts carry the customer's first address line and telephone and whose bills the address.
 IF NOT EXISTS (SELECT * FROM [Customers] WHERE [ID]=8)
 BEGIN SET IDENTITY_INSERT [Customers] ON; INSERT [Customers] ([ID],[Title],[LastName],[FirstName],[Address1],[Postcode],[Tel1],[Active],[Temporary],[CreditLimit])
 VALUES (8, 'Ms', 'Lee', 'Ann', '1 High Street', 'AB1 2CD', '01234 567890', 1, 0, 100.00); SET IDENTITY_INSERT [Customers] OFF END
--->GO
 IF NOT EXISTS (SELECT * FROM [Customers] WHERE [ID]=9)
 BEGIN SET IDENTITY_INSERT [Customers] ON; INSERT [Customers] ([ID],[LastName],[FirstName],[Active],[Temporary]) VALUES (9, 'Fox', 'Cy', 1, 0); SET IDENTITY_INSERT [Customers] OFF END
--->GO
 IF NOT EXISTS (SELECT * FROM [Rooms] WHERE [RoomNo]=21)
 INSERT [Rooms] ([RoomNo],[Description]) VALUES (21, 'Garden room')
--->GO
 UPDATE [CfgSys] SET [CustomersEnable]=1, [AccountsEnable]=1, [HotelPexonPOSEnable]=1
--->GO
 UPDATE [CfgTills] SET [CustomerSwipeEnable]=1, [CustomerSwipe]='C%4', [RctAddr1]=1, [RctTel]=1, [BillAddr1]=1 WHERE [TillNo]=1
--->GO
-- Loyalty cards are in use on the site.
 UPDATE [CfgSys] SET [Loyalty]=1
--->GO
-- The till's own loyalty scheme (LoyType 0, "Standard"): club cards 633000 to 633999, taken by both
-- tills (swiped at till 1); a club card's sale is not charged to an account (method 7).
 IF NOT EXISTS (SELECT * FROM [Loyalty5] WHERE [SchemeNo]=1)
 INSERT [Loyalty5] ([SchemeNo],[Name],[Format],[LowerID],[UpperID],[PaymentPermissions]) VALUES (1, 'Brenlo Club', '', '633000', '633999', 'D,7,')
--->GO
 UPDATE [CfgTills] SET [LoySchemeUse1]=1 WHERE [TillNo] IN (1, 2)
--->GO
-- The members of an outside loyalty host (LoyType 1 or 2, set in the loyaltyhost scene): cards 6000 to
-- 6999, any number form; a point for each 50p spent.
 IF NOT EXISTS (SELECT * FROM [Loyalty5] WHERE [SchemeNo]=2)
 INSERT [Loyalty5] ([SchemeNo],[Name],[Format],[LowerID],[UpperID],[Points]) VALUES (2, 'Brenlo Rewards', '', '6000', '6999', 50)
--->GO
 UPDATE [CfgTills] SET [LoySchemeUse2]=2 WHERE [TillNo] IN (1, 2)
--->GO
-- The staff's cards 100 to 199: at most 20.00 a day each, and with the day's staff credit (the credit
-- file the master takes in each morning) paid from by the Account key when the site's LoyType is 0.
 IF NOT EXISTS (SELECT * FROM [Loyalty5] WHERE [SchemeNo]=4)
 INSERT [Loyalty5] ([SchemeNo],[Name],[Format],[LowerID],[UpperID],[StaffCard],[StaffCreditEnable],[LimitDay]) VALUES (4, 'Brenlo Staff', '', '100', '199', 1, 1, 20.00)
--->GO
 UPDATE [CfgTills] SET [LoySchemeUse3]=4 WHERE [TillNo] IN (1, 2)
--->GO
 UPDATE [CfgTills] SET [LoyaltySwipeEnable]=1 WHERE [TillNo]=1
--->GO
