-- Groups and a till, as a site's first script writes them.
 IF NOT EXISTS (SELECT * FROM [Groups] WHERE [GrpNo]=1)
 INSERT [Groups] ([GrpNo],[Name])
 VALUES (1, 'Beer and Cider')
--->GO
 IF NOT EXISTS (SELECT * FROM [CfgTills] WHERE [TillNo]=2)
 INSERT [CfgTills] ([TillNo],[Name],[TblMin],[TblMax])
 VALUES (2, 'Restaurant', 1, 12)
--->GO
UPDATE [CfgTills] SET [Name]='Bar' WHERE [TillNo]=1
GO
