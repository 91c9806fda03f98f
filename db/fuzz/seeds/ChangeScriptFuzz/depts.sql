-->TABLE: Depts
DELETE FROM Depts WHERE DptNo=7
--->GO
UPDATE Depts SET Name='Main Bar', GrpNo=3 WHERE DptNo=5
--->GO
INSERT INTO Depts (DptNo, GrpNo, Name) VALUES (9, 1, 'It''s new')
--->GO
